// The apply-to-all switch: ticking it, once confirmed, gives every voice the
// selected voice's settings; while it is on, voice changes go to all voices.
#include "settings_dialog.h"
#include "settings_store.h"
#include "voice_table.h"

static std::wstring ConfirmationText(const VoiceEntry& voice) {
    return L"Give all " + std::to_wstring(VOICE_COUNT) + L" Phonara voices the voice settings of " +
           voice.displayName + L" (" + FirmwareLabel(voice.firmwareTag) +
           L")?\n\nThis replaces the voice settings of every other voice. While this box is ticked, each change "
           L"you make to pitch, inflection, head size, breathiness, richness, smoothness, loudness, "
           L"laryngealization or assertiveness applies to all voices.";
}

// Stored values of the selected voice, read back rather than taken from the
// sliders, go to every voice: rows outer, values inner.
static void CopySelectedVoiceToAll(HWND dialog) {
    const VoiceEntry& selected = VoiceTable[selectedRow];
    VoiceSettings s = ReadVoiceSettings(selected.voiceId, selected.firmwareTag);
    for (const VoiceEntry& voice : VoiceTable) {
        for (const VoiceValueRow& value : VoiceValueTable) {
            std::wstring path = VoiceKeyPath(voice.voiceId, voice.firmwareTag);
            StoreDword(dialog, path.c_str(), value.name, s.*value.field);
        }
    }
}

void OnApplyToAllToggled(HWND dialog) {
    bool ticked = IsDlgButtonChecked(dialog, IDC_APPLY_TO_ALL) == BST_CHECKED;
    if (ticked) {
        std::wstring question = ConfirmationText(VoiceTable[selectedRow]);
        if (!AskYesNo(dialog, question.c_str())) {
            CheckDlgButton(dialog, IDC_APPLY_TO_ALL, BST_UNCHECKED);
            return;
        }
        CopySelectedVoiceToAll(dialog);
    }
    applyToAllOn = ticked;
    SetResetButtonText(dialog);
    StoreGlobalDword(dialog, L"ApplyToAllVoices", ticked ? 1 : 0);
}
