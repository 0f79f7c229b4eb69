// Entry point of the voice settings program: one modal configuration dialog
// in a single-threaded COM apartment; the program always exits with 0.
#include "settings_dialog.h"
#include <commctrl.h>
#include <objbase.h>
#include <sapi.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    SetProcessDPIAware();
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_CONFIG), nullptr, ConfigDialogProc, 0);
    if (sampleVoice) {
        sampleVoice->Release();
        sampleVoice = nullptr;
    }
    CoUninitialize();
    return 0;
}
