// The dialog's state, its slider table and the loaders that show the stored
// settings on the controls. The loaders only read the registry.
#include "settings_dialog.h"
#include <commctrl.h>
#include <stdio.h>
#include <string.h>
#include "settings_store.h"
#include "voice_table.h"

// Carries the dialog's state and moves stored values onto the screen. Both loaders read through
// the settings store and pass numbers to SetSliderValue, which keeps a trackbar and its value
// label in step. LoadVoiceControls shows the voice that selectedRow names. LoadGlobalControls also
// refreshes appControlOn and applyToAllOn, which the command handlers consult, so it has to run
// again after the global values are deleted.
const wchar_t DIALOG_CAPTION[] = L"Phonara PNX-07 Configuration";

// SetSliderValue finds the label through labelId, but UpdateAppControlledSliders computes it as
// slider id plus 1, so both must agree, as 1030 and 1031 do for IDC_RATE.
const SliderRange SliderTable[SLIDER_COUNT] = {
    // slider               label  minimum      maximum
    {IDC_PITCH,             1011, VOICE_VALUE_MIN, VOICE_VALUE_MAX},
    {IDC_INFLECTION,        1013, VOICE_VALUE_MIN, VOICE_VALUE_MAX},
    {IDC_HEAD_SIZE,         1015, VOICE_VALUE_MIN, VOICE_VALUE_MAX},
    {IDC_BREATHINESS,       1017, VOICE_VALUE_MIN, VOICE_VALUE_MAX},
    {IDC_RICHNESS,          1019, VOICE_VALUE_MIN, VOICE_VALUE_MAX},
    {IDC_SMOOTHNESS,        1021, VOICE_VALUE_MIN, VOICE_VALUE_MAX},
    {IDC_LOUDNESS,          1023, VOICE_VALUE_MIN, VOICE_VALUE_MAX},
    {IDC_LARYNGEALIZATION,  1025, VOICE_VALUE_MIN, VOICE_VALUE_MAX},
    {IDC_ASSERTIVENESS,     1027, VOICE_VALUE_MIN, VOICE_VALUE_MAX},
    {IDC_RATE,              1031, RATE_MIN,        RATE_MAX},
    {IDC_VOLUME,            1033, VOLUME_MIN,      VOLUME_MAX},
    {IDC_RATE_BOOST,        1035, BOOST_MIN,       BOOST_MAX},
};

// Used unchecked as an index into VoiceTable, so whoever sets it must first make sure that it is a
// valid row.
int32_t selectedRow = 0;
bool appControlOn = true;
bool applyToAllOn = false;

// The longest 32-bit number, -2147483648, takes 11 characters and a NUL, so 16 units hold any
// value.
constexpr int VALUE_TEXT_UNITS = 16;

// Compares the text of the tag, not its address, so a tag from any array matches. An unknown tag
// is shown as it stands.
std::wstring FirmwareLabel(const char* firmwareTag) {
    if (strcmp(firmwareTag, FIRMWARE_V20) == 0) return L"v2.0";
    if (strcmp(firmwareTag, FIRMWARE_V18) == 0) return L"v1.8";
    return Widen(firmwareTag);
}

// With No as the default button, pressing Enter at once declines. A box that could not be shown
// returns 0 and so counts as No too.
bool AskYesNo(HWND dialog, const wchar_t* question) {
    return MessageBoxW(dialog, question, DIALOG_CAPTION, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Changes the screen only: TBM_SETPOS sends no WM_HSCROLL, so loading a value does not write it
// back through OnSliderMoved. An id outside SliderTable does nothing.
void SetSliderValue(HWND dialog, int sliderId, int32_t value) {
    for (const SliderRange& row : SliderTable) {
        if (row.sliderId != sliderId) continue;
        SendDlgItemMessageW(dialog, sliderId, TBM_SETPOS, TRUE, value);
        wchar_t text[VALUE_TEXT_UNITS];
        _snwprintf(text, VALUE_TEXT_UNITS, L"%d", (int)value);
        // _snwprintf leaves out the terminator when the text fills the buffer, so the last unit is
        // set by hand.
        text[VALUE_TEXT_UNITS - 1] = 0;
        SetDlgItemTextW(dialog, row.labelId, text);
        return;
    }
}

// The voice sliders in slider-id order and the fields they show.
static const struct {
    int sliderId;
    // Pointer to member: s.*field picks this slider's value out of any VoiceSettings.
    int32_t VoiceSettings::*field;
} VoiceSliderFields[VOICE_VALUE_COUNT] = {
    {IDC_PITCH,            &VoiceSettings::Pitch},
    {IDC_INFLECTION,       &VoiceSettings::Inflection},
    {IDC_HEAD_SIZE,        &VoiceSettings::HeadSize},
    {IDC_BREATHINESS,      &VoiceSettings::Breathiness},
    {IDC_RICHNESS,         &VoiceSettings::Richness},
    {IDC_SMOOTHNESS,       &VoiceSettings::Smoothness},
    {IDC_LOUDNESS,         &VoiceSettings::Loudness},
    {IDC_LARYNGEALIZATION, &VoiceSettings::Laryngealization},
    {IDC_ASSERTIVENESS,    &VoiceSettings::Assertiveness},
};

void LoadVoiceControls(HWND dialog) {
    const VoiceEntry& voice = VoiceTable[selectedRow];
    VoiceSettings s = ReadVoiceSettings(voice.voiceId, voice.firmwareTag);
    for (const auto& slider : VoiceSliderFields) SetSliderValue(dialog, slider.sliderId, s.*slider.field);
}

// Logging is on for any non-zero REG_DWORD, with no clamp.
static bool ReadLoggingOn() {
    HKEY key = OpenKeyForRead(PRODUCT_KEY_PATH);
    if (!key) return false;
    DWORD type = 0, data = 0, size = sizeof data;
    // The type is checked as well, so a text value named Logging counts as off. A stored
    // 0xFFFFFFFF counts as on here, whereas ReadDwordClamped would take it as -1 and raise it to
    // the minimum.
    bool on = RegQueryValueExW(key, L"Logging", nullptr, &type, (BYTE*)&data, &size) == ERROR_SUCCESS &&
              type == REG_DWORD && data != 0;
    RegCloseKey(key);
    return on;
}

// A missing product key means off; a missing value in an existing key means APPLY_TO_ALL_DEFAULT.
static bool ReadApplyToAllOn() {
    HKEY key = OpenKeyForRead(PRODUCT_KEY_PATH);
    if (!key) return false;
    bool on = ReadDwordClamped(key, L"ApplyToAllVoices", APPLY_TO_ALL_DEFAULT, FLAG_MIN, FLAG_MAX) != 0;
    RegCloseKey(key);
    return on;
}

// Call this after each change of applyToAllOn: OnResetVoice deletes every voice's key while the
// flag is on, and the caption is what tells the user so. Alt+T works with both texts.
void SetResetButtonText(HWND dialog) {
    SetDlgItemTextW(dialog, IDC_RESET_VOICE, applyToAllOn ? L"Rese&t all voices" : L"Reset &this voice");
}

void LoadGlobalControls(HWND dialog) {
    GlobalSettings g = ReadGlobalSettings();
    SetSliderValue(dialog, IDC_RATE, g.RatePercent);
    SetSliderValue(dialog, IDC_VOLUME, g.VolumeDB);
    SetSliderValue(dialog, IDC_RATE_BOOST, g.RateBoost);
    SendDlgItemMessageW(dialog, IDC_DEFAULT_FIRMWARE, CB_SETCURSEL,
                        g.DefaultFirmware == FIRMWARE_V18 ? FIRMWARE_ITEM_V18 : FIRMWARE_ITEM_V20, 0);
    SendDlgItemMessageW(dialog, IDC_LOGGING, CB_SETCURSEL, ReadLoggingOn() ? LOG_ITEM_ON : LOG_ITEM_OFF, 0);
    // The flag must be set before UpdateAppControlledSliders, which reads it, just as applyToAllOn
    // must be set before SetResetButtonText.
    appControlOn = g.AppControl;
    CheckDlgButton(dialog, IDC_APP_CONTROL, appControlOn ? BST_CHECKED : BST_UNCHECKED);
    UpdateAppControlledSliders(dialog);
    applyToAllOn = ReadApplyToAllOn();
    CheckDlgButton(dialog, IDC_APPLY_TO_ALL, applyToAllOn ? BST_CHECKED : BST_UNCHECKED);
    SetResetButtonText(dialog);
}

// Rate, volume and pitch are left to SAPI 5 applications while AppControl is on.
// Each slider's label (the control just before it) and value label follow it,
// so a disabled slider's mnemonic does not move the focus on to the next control.
void UpdateAppControlledSliders(HWND dialog) {
    // Pitch is a voice slider, yet it is disabled with the two global ones. Disabling leaves
    // positions alone, so the stored values stay visible.
    static const int appControlled[] = {IDC_RATE, IDC_VOLUME, IDC_PITCH};
    for (int id : appControlled) {
        HWND slider = GetDlgItem(dialog, id);
        EnableWindow(GetWindow(slider, GW_HWNDPREV), !appControlOn);
        EnableWindow(slider, !appControlOn);
        EnableWindow(GetDlgItem(dialog, id + 1), !appControlOn);
    }
}
