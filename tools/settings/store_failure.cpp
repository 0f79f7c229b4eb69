// The one message about settings that could not be stored. The controls keep
// the user's choice either way, so the first failed store of a dialog session
// is reported, with the system's reason, and later ones are not.
#include "settings_dialog.h"
#include "settings_store.h"

// Set in the dialog's DWLP_USER slot once the message has been shown; a new
// dialog starts with the slot 0.
constexpr LONG_PTR STORE_FAILURE_SHOWN = 1;
constexpr DWORD ERROR_TEXT_UNITS = 512;

// The system's text for a registry status, without its line end.
static std::wstring SystemErrorText(LSTATUS status) {
    wchar_t text[ERROR_TEXT_UNITS] = {};
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  (DWORD)status, 0, text, ERROR_TEXT_UNITS, nullptr);
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' '))
        length--;
    std::wstring reason(text, length);
    if (!reason.empty()) reason += L' ';
    return reason + L"(error " + std::to_wstring(status) + L")";
}

void ReportIfNotStored(HWND dialog, const wchar_t* keyPath, const wchar_t* valueName, LSTATUS status) {
    if (status == ERROR_SUCCESS || GetWindowLongPtrW(dialog, DWLP_USER) == STORE_FAILURE_SHOWN) return;
    // Marked before the box is up, so nothing stored while it waits shows another.
    SetWindowLongPtrW(dialog, DWLP_USER, STORE_FAILURE_SHOWN);
    std::wstring text = std::wstring(L"The setting \"") + valueName + L"\" could not be saved in HKEY_CURRENT_USER\\" +
                        keyPath + L":\n" + SystemErrorText(status) +
                        L"\n\nThe controls keep what you chose, but it is not stored. Other settings that cannot "
                        L"be saved are not reported again until the dialog is opened anew.";
    MessageBoxW(dialog, text.c_str(), DIALOG_CAPTION, MB_OK | MB_ICONWARNING);
}

void StoreDword(HWND dialog, const wchar_t* keyPath, const wchar_t* name, int32_t value) {
    ReportIfNotStored(dialog, keyPath, name, WriteDword(keyPath, name, value));
}

void StoreGlobalDword(HWND dialog, const wchar_t* name, int32_t value) {
    ReportIfNotStored(dialog, PRODUCT_KEY_PATH, name, WriteGlobalDword(name, value));
}
