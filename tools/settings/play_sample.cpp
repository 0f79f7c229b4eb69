// The sample player: speaks one sentence in the selected voice through the
// voice token that the speech engine installs for it.
#include "settings_dialog.h"
#include <sapi.h>
#include "settings_store.h"
#include "voice_table.h"

// Drives SAPI 5 from the Play sample button. PlaySample creates the shared voice on the first
// press, points it at the selected row's token and queues the sentence without waiting. If any
// step before speaking fails, one message is shown and the next press starts afresh. wWinMain
// releases sampleVoice after the dialog closes, which must happen before CoUninitialize.
ISpVoice* sampleVoice = nullptr;

static const CLSID SpVoiceClassId = {0x96749377, 0x3391, 0x11D2, {0x9E, 0xE3, 0x00, 0xC0, 0x4F, 0x79, 0x73, 0x96}};
static const IID SpVoiceInterfaceId = {0x6C44DF74, 0x72B9, 0x4992, {0xA1, 0xEC, 0xEF, 0x99, 0x6E, 0x04, 0x22, 0xD4}};
static const CLSID SpObjectTokenClassId = {
    0xEF411752, 0x3736, 0x4CB4, {0x9C, 0x8C, 0x8E, 0xF4, 0xCC, 0xB5, 0x8E, 0xFE}};
static const IID SpObjectTokenInterfaceId = {
    0x14056589, 0xE16C, 0x11D2, {0xBB, 0x90, 0x00, 0xC0, 0x4F, 0x8E, 0xE6, 0xC0}};

static const wchar_t TOKEN_NAME_PREFIX[] = L"Phonara_PNX07_";
// Ends in a backslash because the token name is appended directly.
static const wchar_t TOKENS_KEY[] = L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Speech\\Voices\\Tokens\\";
static const wchar_t NOT_INSTALLED_TEXT[] = L"Play sample requires the voices to be installed.";
// Asynchronous speech keeps the dialog responsive, purging cuts off a sample still playing, and
// the last flag has markup characters read as plain text.
constexpr DWORD SAMPLE_SPEAK_FLAGS = SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML;

// Tag before id, as in the registry key names: tag v20 gives Phonara_PNX07_v20_ followed by the
// voice id.
std::wstring VoiceTokenName(int row) {
    const VoiceEntry& voice = VoiceTable[row];
    return TOKEN_NAME_PREFIX + Widen(voice.firmwareTag) + L'_' + Widen(voice.voiceId);
}

static void ShowNotInstalled(HWND dialog) {
    MessageBoxW(dialog, NOT_INSTALLED_TEXT, DIALOG_CAPTION, MB_OK | MB_ICONINFORMATION);
}

// The voice is kept across presses; the token lives for one press only.
void PlaySample(HWND dialog) {
    int row = selectedRow;
    if (!sampleVoice) {
        if (FAILED(CoCreateInstance(SpVoiceClassId, nullptr, CLSCTX_ALL, SpVoiceInterfaceId, (void**)&sampleVoice)) ||
            !sampleVoice) {
            sampleVoice = nullptr;
            ShowNotInstalled(dialog);
            return;
        }
    }
    std::wstring tokenId = TOKENS_KEY + VoiceTokenName(row);
    ISpObjectToken* token = nullptr;
    HRESULT hr = CoCreateInstance(SpObjectTokenClassId, nullptr, CLSCTX_ALL, SpObjectTokenInterfaceId,
                                  (void**)&token);
    // Turns success without an object into a failure, so the tests below need only hr.
    if (SUCCEEDED(hr) && !token) hr = E_POINTER;
    if (SUCCEEDED(hr)) {
        // FALSE means an absent token is not created, so a voice that is not installed fails here.
        hr = token->SetId(nullptr, tokenId.c_str(), FALSE);
        if (SUCCEEDED(hr)) hr = sampleVoice->SetVoice(token);
    }
    // Released before the failure check so that both paths give it up; a voice that accepted the
    // token holds its own reference.
    if (token) token->Release();
    if (FAILED(hr)) {
        ShowNotInstalled(dialog);
        return;
    }
    std::wstring sentence = std::wstring(L"Phonara P N X zero seven sample. This is ") +
                            VoiceTable[row].displayName + L".";
    sampleVoice->Speak(sentence.c_str(), SAMPLE_SPEAK_FLAGS, nullptr);
}
