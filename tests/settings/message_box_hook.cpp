// The message-box answerer: reads a box's caption, text and buttons, then
// posts the click of the chosen button to it.
#include "message_box_hook.h"
#include <algorithm>

namespace settings_test {

// A thread-wide CBT hook notices an owned dialog being activated, a short timer postpones the work
// until the box pumps messages, and Read then records the box and posts the reply. Hook and Answer
// are static and get no object pointer from Windows, so they reach the answerer through this
// variable, which holds one object at a time. The answerer must be created on the thread that
// shows the boxes, before they open.
static MessageBoxAnswerer* current = nullptr;
constexpr UINT_PTR ANSWER_TIMER = 0x5E77;
constexpr UINT ANSWER_DELAY_MS = 10;

MessageBoxAnswerer::MessageBoxAnswerer() {
    current = this;
    hook_ = SetWindowsHookExW(WH_CBT, Hook, nullptr, GetCurrentThreadId());
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
    UnhookWindowsHookEx(hook_);
    current = nullptr;
}

static std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

static std::wstring TextOf(HWND window) {
    wchar_t text[2048] = {};
    GetWindowTextW(window, text, 2048);
    return text;
}

// A message box is a dialog with an owner, unlike the configuration dialog. It
// is read once its own modal loop runs, when its focus and default are set.
LRESULT CALLBACK MessageBoxAnswerer::Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && current) {
        HWND window = (HWND)wParam;
        if (ClassOf(window) == L"#32770" && GetWindow(window, GW_OWNER) &&
            std::find(current->handled_.begin(), current->handled_.end(), window) == current->handled_.end()) {
            // Activating the same box again must not start a second timer, which would use up
            // another queued answer.
            current->handled_.push_back(window);
            SetTimer(window, ANSWER_TIMER, ANSWER_DELAY_MS, Answer);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK MessageBoxAnswerer::Answer(HWND box, UINT, UINT_PTR timer, DWORD) {
    // SetTimer timers repeat, so this one is stopped before the box is read.
    KillTimer(box, timer);
    if (current) current->Read(box);
}

void MessageBoxAnswerer::Read(HWND box) {
    SeenMessageBox s;
    s.owner = GetWindow(box, GW_OWNER);
    s.caption = TextOf(box);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        std::wstring cls = ClassOf(child);
        LONG style = GetWindowLongW(child, GWL_STYLE);
        if (_wcsicmp(cls.c_str(), L"Button") == 0 && (style & WS_VISIBLE)) {
            s.buttons.push_back(GetDlgCtrlID(child));
            // The low style bits hold one type number, not separate flags, so they are masked out
            // and compared whole.
            if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) s.defaultButton = GetDlgCtrlID(child);
        } else if (_wcsicmp(cls.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON) {
            s.icon = (HICON)SendMessageW(child, STM_GETICON, 0, 0);
        } else if (_wcsicmp(cls.c_str(), L"Static") == 0) {
            std::wstring text = TextOf(child);
            if (!text.empty()) s.text = text;
        }
    }
    s.focusedButton = GetDlgCtrlID(GetFocus());
    if (!answers_.empty()) {
        s.answer = answers_.front();
        answers_.pop_front();
    } else {
        // With buttons IDYES and IDNO and an empty queue, the answer is IDNO.
        s.answer = s.buttons.empty() ? IDCANCEL : s.buttons.back();
    }
    seen.push_back(s);
    // Posted, not sent, so this callback returns before the box handles the click.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(s.answer, BN_CLICKED), (LPARAM)GetDlgItem(box, s.answer));
}

}  // namespace settings_test
