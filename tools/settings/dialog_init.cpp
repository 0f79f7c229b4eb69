// One-time set-up of the dialog: list contents, slider ranges, accessible
// names, and the window's place in the middle of the primary screen.
#include "settings_dialog.h"
#include <commctrl.h>
#include <oleacc.h>
#include "settings_store.h"
#include "voice_table.h"

// Prepares the controls once, before the dialog is first shown, then hands over to the loaders for
// the stored values. OnInitDialog fixes the order: lists and slider ranges come first because the
// loaders select list items and set positions that depend on them. Accessible names and window
// placement rely on neither and follow at the end. The size here is in dialog units, which
// CentreOnScreen turns into pixels.
constexpr int DIALOG_WIDTH_DLU = 480, DIALOG_HEIGHT_DLU = 400;
constexpr int SLIDER_LINE_SIZE = 1, SLIDER_PAGE_SIZE = 10;
// The tick spacing is the range divided by this in whole numbers: a range 100 wide gets a tick
// every 10 steps, one 52 wide every 5.
constexpr int32_t TICKS_PER_RANGE = 10;

// The limits are spelled out in the text, not taken from SliderTable, so a changed range needs its
// name changed here too.
static const struct {
    int controlId;
    const wchar_t* name;
} AccessibleNames[] = {
    {IDC_VOICE_LIST,       L"Voice"},
    {IDC_PITCH,            L"Pitch, 0 to 100"},
    {IDC_INFLECTION,       L"Inflection, 0 to 100"},
    {IDC_HEAD_SIZE,        L"Head size, 0 to 100"},
    {IDC_BREATHINESS,      L"Breathiness, 0 to 100"},
    {IDC_RICHNESS,         L"Richness, 0 to 100"},
    {IDC_SMOOTHNESS,       L"Smoothness, 0 to 100"},
    {IDC_LOUDNESS,         L"Loudness, 0 to 100"},
    {IDC_LARYNGEALIZATION, L"Laryngealization, 0 to 100"},
    {IDC_ASSERTIVENESS,    L"Assertiveness, 0 to 100"},
    {IDC_RATE,             L"Rate, 25 to 400 percent"},
    {IDC_VOLUME,           L"Volume adjustment, -40 to 12 dB"},
    {IDC_RATE_BOOST,       L"Rate boost, 0 to 200 percent"},
    {IDC_DEFAULT_FIRMWARE, L"Default firmware"},
    {IDC_LOGGING,          L"Diagnostic log for bug reports"},
};

static void FillLists(HWND dialog) {
    for (int row = 0; row < VOICE_COUNT; row++) {
        const VoiceEntry& voice = VoiceTable[row];
        std::wstring text = std::wstring(voice.displayName) + L" (" + FirmwareLabel(voice.firmwareTag) + L")";
        LRESULT index = SendDlgItemMessageW(dialog, IDC_VOICE_LIST, CB_ADDSTRING, 0, (LPARAM)text.c_str());
        // Each item carries its table row, and OnVoiceSelected reads that instead of the item's
        // position.
        SendDlgItemMessageW(dialog, IDC_VOICE_LIST, CB_SETITEMDATA, (WPARAM)index, row);
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE, so selectedRow is set by hand to match the item
    // selected next.
    selectedRow = 0;
    SendDlgItemMessageW(dialog, IDC_VOICE_LIST, CB_SETCURSEL, 0, 0);
    // The order of these additions must match FIRMWARE_ITEM_V20 and FIRMWARE_ITEM_V18, and below
    // them LOG_ITEM_OFF and LOG_ITEM_ON, since the handlers tell the items apart by index alone.
    SendDlgItemMessageW(dialog, IDC_DEFAULT_FIRMWARE, CB_ADDSTRING, 0, (LPARAM)L"v2.0");
    SendDlgItemMessageW(dialog, IDC_DEFAULT_FIRMWARE, CB_ADDSTRING, 0, (LPARAM)L"v1.8");
    SendDlgItemMessageW(dialog, IDC_LOGGING, CB_ADDSTRING, 0, (LPARAM)L"Off");
    SendDlgItemMessageW(dialog, IDC_LOGGING, CB_ADDSTRING, 0, (LPARAM)L"On (saves the text of everything spoken)");
}

static void SetSliderRanges(HWND dialog) {
    for (const SliderRange& row : SliderTable) {
        HWND slider = GetDlgItem(dialog, row.sliderId);
        // Separate messages carry each limit as a full signed number, so a negative minimum works.
        // Until they are sent, a trackbar runs from 0 to 100 and would cut a position of 250 to
        // 100.
        SendMessageW(slider, TBM_SETRANGEMIN, FALSE, row.minimum);
        SendMessageW(slider, TBM_SETRANGEMAX, FALSE, row.maximum);
        SendMessageW(slider, TBM_SETLINESIZE, 0, SLIDER_LINE_SIZE);
        SendMessageW(slider, TBM_SETPAGESIZE, 0, SLIDER_PAGE_SIZE);
        SendMessageW(slider, TBM_SETTICFREQ, (row.maximum - row.minimum) / TICKS_PER_RANGE, 0);
    }
}

// Without the property service every control keeps its default name.
static void SetAccessibleNames(HWND dialog) {
    IAccPropServices* service = nullptr;
    // Needs COM on this thread, which wWinMain initializes before it opens the dialog.
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                (void**)&service)) ||
        !service)
        return;
    for (const auto& entry : AccessibleNames) {
        HWND control = GetDlgItem(dialog, entry.controlId);
        if (control) service->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, entry.name);
    }
    service->Release();
}

// A screen of 1920 and a window of 800 give 560. A screen of 600 gives -100, raised to 0, so the
// overhang falls on the right or bottom and the caption stays reachable.
int CentredOrigin(int screenExtent, int windowExtent) {
    int origin = (screenExtent - windowExtent) / 2;
    return origin < 0 ? 0 : origin;
}

// Centres on the whole primary screen rather than on its work area.
static void CentreOnScreen(HWND dialog) {
    RECT r = {0, 0, DIALOG_WIDTH_DLU, DIALOG_HEIGHT_DLU};
    MapDialogRect(dialog, &r);
    // The mapped rectangle is the client area; this grows it by the frame and caption. Left and
    // top turn negative, so the size is taken as a difference.
    AdjustWindowRectEx(&r, (DWORD)GetWindowLongW(dialog, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongW(dialog, GWL_EXSTYLE));
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = CentredOrigin(GetSystemMetrics(SM_CXSCREEN), w);
    int y = CentredOrigin(GetSystemMetrics(SM_CYSCREEN), h);
    // SWP_NOZORDER makes the null insert-after handle ignored.
    SetWindowPos(dialog, nullptr, x, y, w, h, SWP_NOZORDER);
}

void OnInitDialog(HWND dialog) {
    FillLists(dialog);
    SetSliderRanges(dialog);
    LoadVoiceControls(dialog);
    LoadGlobalControls(dialog);
    SetAccessibleNames(dialog);
    CentreOnScreen(dialog);
}
