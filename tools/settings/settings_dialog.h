// The configuration dialog: its state, the loaders that fill its controls, the
// apply-to-all switch, the sample player and the dialog procedure.
#ifndef PNX07_SETTINGS_DIALOG_H
#define PNX07_SETTINGS_DIALOG_H

#include <windows.h>
#include <stdint.h>
#include <string>
#include "dialog_ids.h"

struct ISpVoice;

// The dialog's caption, also the caption of its message boxes.
extern const wchar_t DIALOG_CAPTION[];

// Item indexes of the default-firmware and log lists.
constexpr int FIRMWARE_ITEM_V20 = 0, FIRMWARE_ITEM_V18 = 1;
constexpr int LOG_ITEM_OFF = 0, LOG_ITEM_ON = 1;

// A trackbar, its value label and its range.
struct SliderRange {
    int32_t sliderId;
    int32_t labelId;
    int32_t minimum;
    int32_t maximum;
};
constexpr int SLIDER_COUNT = 12;
extern const SliderRange SliderTable[SLIDER_COUNT];

// Dialog state, used only on the dialog's thread.
extern int32_t selectedRow;  // the VoiceTable row the voice sliders show
extern bool appControlOn;    // copy of AppControl
extern bool applyToAllOn;    // copy of ApplyToAllVoices
extern ISpVoice* sampleVoice;  // the kept voice of the sample player

std::wstring FirmwareLabel(const char* firmwareTag);

// A question with Yes and No, No the default; true only for Yes.
bool AskYesNo(HWND dialog, const wchar_t* question);

// Where a window of the given extent starts when centred on a screen of the
// given extent; never left of or above the screen.
int CentredOrigin(int screenExtent, int windowExtent);

void OnInitDialog(HWND dialog);
void SetSliderValue(HWND dialog, int sliderId, int32_t value);
void LoadVoiceControls(HWND dialog);
void LoadGlobalControls(HWND dialog);
void UpdateAppControlledSliders(HWND dialog);
void SetResetButtonText(HWND dialog);

// The first failed store of a dialog session shows one message, owned by the
// dialog, naming the setting and the system's reason; later ones show nothing.
void ReportIfNotStored(HWND dialog, const wchar_t* keyPath, const wchar_t* valueName, LSTATUS status);
// WriteDword and WriteGlobalDword, each followed by ReportIfNotStored.
void StoreDword(HWND dialog, const wchar_t* keyPath, const wchar_t* name, int32_t value);
void StoreGlobalDword(HWND dialog, const wchar_t* name, int32_t value);

void OnApplyToAllToggled(HWND dialog);

std::wstring VoiceTokenName(int row);
void PlaySample(HWND dialog);

INT_PTR CALLBACK ConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
