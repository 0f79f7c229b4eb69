// Opens dialog 100 with ConfigDialogProc in the test process and drives its
// controls the way a user's clicks, selections and slider moves reach it.
#ifndef PNX07_TEST_DIALOG_FIXTURE_H
#define PNX07_TEST_DIALOG_FIXTURE_H

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <sapi.h>
#include "message_box_hook.h"
#include "registry_fixture.h"
#include "settings_dialog.h"

namespace settings_test {

class DialogTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
    void TearDown() override {
        if (dialog) DestroyWindow(dialog);
        if (sampleVoice) sampleVoice->Release(), sampleVoice = nullptr;
        CoUninitialize();
        RegistryTest::TearDown();
    }

    // Creates the dialog from what the registry holds now and shows it. Under
    // wine without a window manager, every shown window takes two seconds to
    // go away again, so checks of the loaded state alone may leave it hidden.
    void Open(bool show = true) {
        dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CONFIG), nullptr,
                                    ConfigDialogProc, 0);
        // Wine gives no window when the prefix's desktop was started without this X display.
        ASSERT_NE(dialog, nullptr) << "no window: is the wine desktop running on this display?";
        if (show) ShowWindow(dialog, SW_SHOW);
        Pump();
    }

    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }

    HWND Item(int id) { return GetDlgItem(dialog, id); }
    void Click(int id) { SendMessageW(Item(id), BM_CLICK, 0, 0); }
    void Select(int id, int index) {
        SendMessageW(Item(id), CB_SETCURSEL, index, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)Item(id));
    }
    void MoveSlider(int id, int position) {
        SendMessageW(Item(id), TBM_SETPOS, TRUE, position);
        SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), (LPARAM)Item(id));
    }
    INT_PTR Command(int id, int code) {
        return ConfigDialogProc(dialog, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)Item(id));
    }
    int Position(int id) { return (int)SendMessageW(Item(id), TBM_GETPOS, 0, 0); }
    int Selection(int id) { return (int)SendMessageW(Item(id), CB_GETCURSEL, 0, 0); }
    bool Checked(int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
    std::wstring Text(int id) {
        wchar_t text[256] = {};
        GetDlgItemTextW(dialog, id, text, 256);
        return text;
    }
    std::wstring ItemText(int id, int index) {
        wchar_t text[256] = {};
        SendMessageW(Item(id), CB_GETLBTEXT, index, (LPARAM)text);
        return text;
    }

    HWND dialog = nullptr;
};

}  // namespace settings_test

#endif
