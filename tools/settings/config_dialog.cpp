// The dialog procedure: every control stores its change in the registry at
// once; there is no apply or cancel step.
#include "settings_dialog.h"
#include <commctrl.h>
#include "settings_store.h"
#include "voice_table.h"

static const wchar_t RESET_ALL_QUESTION[] =
    L"Reset every voice and every setting, including the diagnostic log, to the Phonara PNX-07 defaults?";

// The global values that "Reset all settings" deletes, in order.
static const wchar_t* const GlobalValueNames[] = {
    L"RatePercent", L"VolumeDB", L"RateBoost", L"DefaultFirmware", L"ApplyToAllVoices", L"AppControl", L"Logging",
};

// The global sliders and the values they store.
static const struct {
    int sliderId;
    const wchar_t* valueName;
} GlobalSliderValues[] = {
    {IDC_RATE,       L"RatePercent"},
    {IDC_VOLUME,     L"VolumeDB"},
    {IDC_RATE_BOOST, L"RateBoost"},
};

static void OnVoiceSelected(HWND dialog) {
    LRESULT index = SendDlgItemMessageW(dialog, IDC_VOICE_LIST, CB_GETCURSEL, 0, 0);
    LRESULT row = SendDlgItemMessageW(dialog, IDC_VOICE_LIST, CB_GETITEMDATA, (WPARAM)index, 0);
    // Data that is no row of the table (CB_ERR among them) selects nothing.
    if (index < 0 || row < 0 || row >= VOICE_COUNT) return;
    selectedRow = (int32_t)row;
    LoadVoiceControls(dialog);
}

static void OnDefaultFirmwareSelected(HWND dialog) {
    LRESULT index = SendDlgItemMessageW(dialog, IDC_DEFAULT_FIRMWARE, CB_GETCURSEL, 0, 0);
    std::wstring tag = Widen(index == FIRMWARE_ITEM_V18 ? FIRMWARE_V18 : FIRMWARE_V20);
    ReportIfNotStored(dialog, PRODUCT_KEY_PATH, L"DefaultFirmware",
                      WriteGlobalText(L"DefaultFirmware", tag.c_str()));
}

static void OnAppControlClicked(HWND dialog) {
    appControlOn = IsDlgButtonChecked(dialog, IDC_APP_CONTROL) == BST_CHECKED;
    UpdateAppControlledSliders(dialog);
    StoreGlobalDword(dialog, L"AppControl", appControlOn ? 1 : 0);
}

static void OnLoggingSelected(HWND dialog) {
    LRESULT index = SendDlgItemMessageW(dialog, IDC_LOGGING, CB_GETCURSEL, 0, 0);
    StoreGlobalDword(dialog, L"Logging", index == LOG_ITEM_ON ? 1 : 0);
}

static void DeleteAllVoiceKeys() {
    for (const VoiceEntry& voice : VoiceTable) DeleteVoiceKey(voice.voiceId, voice.firmwareTag);
}

static void OnResetVoice(HWND dialog) {
    if (applyToAllOn) {
        DeleteAllVoiceKeys();
    } else {
        const VoiceEntry& voice = VoiceTable[selectedRow];
        DeleteVoiceKey(voice.voiceId, voice.firmwareTag);
    }
    LoadVoiceControls(dialog);
}

// "Voices" goes last and only when empty, so a subkey that is no voice key of
// the table keeps it alive.
static void OnResetAll(HWND dialog) {
    if (!AskYesNo(dialog, RESET_ALL_QUESTION)) return;
    if (HKEY product = OpenKeyForDelete(PRODUCT_KEY_PATH)) {
        for (const wchar_t* name : GlobalValueNames) RegDeleteValueW(product, name);
        RegCloseKey(product);
    }
    DeleteAllVoiceKeys();
    if (HKEY product = OpenKeyForDelete(PRODUCT_KEY_PATH)) {
        RegDeleteKeyW(product, VOICES_KEY_NAME);
        RegCloseKey(product);
    }
    LoadVoiceControls(dialog);
    LoadGlobalControls(dialog);
}

// Every notification writes the position it reads, so a drag writes once per move.
static void OnSliderMoved(HWND dialog, HWND slider) {
    if (!slider) return;
    int id = GetDlgCtrlID(slider);
    int32_t position = (int32_t)SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0);
    SetSliderValue(dialog, id, position);
    if (const wchar_t* valueName = ValueNameForSlider(id)) {
        if (!applyToAllOn) {
            const VoiceEntry& voice = VoiceTable[selectedRow];
            ReportIfNotStored(dialog, VoiceKeyPath(voice.voiceId, voice.firmwareTag).c_str(), valueName,
                              WriteVoiceValueForSlider(voice.voiceId, voice.firmwareTag, id, position));
        } else {
            for (const VoiceEntry& voice : VoiceTable)
                StoreDword(dialog, VoiceKeyPath(voice.voiceId, voice.firmwareTag).c_str(), valueName, position);
        }
        return;
    }
    for (const auto& global : GlobalSliderValues)
        if (global.sliderId == id) StoreGlobalDword(dialog, global.valueName, position);
}

static void EndWithZero(HWND dialog) { EndDialog(dialog, 0); }

// The commands the dialog answers: a control and the one notification code
// that runs its action. Any other command is left to the dialog manager.
static const struct {
    int id;
    int code;
    void (*action)(HWND dialog);
} Commands[] = {
    {IDOK,                 BN_CLICKED,    EndWithZero},
    {IDCANCEL,             BN_CLICKED,    EndWithZero},
    {IDC_VOICE_LIST,       CBN_SELCHANGE, OnVoiceSelected},
    {IDC_APPLY_TO_ALL,     BN_CLICKED,    OnApplyToAllToggled},
    {IDC_DEFAULT_FIRMWARE, CBN_SELCHANGE, OnDefaultFirmwareSelected},
    {IDC_APP_CONTROL,      BN_CLICKED,    OnAppControlClicked},
    {IDC_LOGGING,          CBN_SELCHANGE, OnLoggingSelected},
    {IDC_RESET_VOICE,      BN_CLICKED,    OnResetVoice},
    {IDC_RESET_ALL,        BN_CLICKED,    OnResetAll},
    {IDC_PLAY_SAMPLE,      BN_CLICKED,    PlaySample},
};

static bool OnCommand(HWND dialog, int id, int code) {
    for (const auto& command : Commands) {
        if (command.id == id && command.code == code) {
            command.action(dialog);
            return true;
        }
    }
    return false;
}

INT_PTR CALLBACK ConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog);
        return TRUE;
    case WM_CLOSE:
        EndWithZero(dialog);
        return TRUE;
    case WM_COMMAND:
        return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_HSCROLL:
        OnSliderMoved(dialog, (HWND)lParam);
        return TRUE;
    default:
        return FALSE;
    }
}
