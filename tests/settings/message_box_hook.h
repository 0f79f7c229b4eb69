// Answers the message boxes that the dialog shows on this thread, as a user
// would, and records what each box said and offered.
#ifndef PNX07_TEST_MESSAGE_BOX_HOOK_H
#define PNX07_TEST_MESSAGE_BOX_HOOK_H

#include <windows.h>
#include <deque>
#include <string>
#include <vector>

namespace settings_test {

struct SeenMessageBox {
    HWND owner = nullptr;
    std::wstring caption;
    std::wstring text;
    std::vector<int> buttons;  // ids of the push buttons, in window order
    int defaultButton = 0;  // the button drawn as the default
    int focusedButton = 0;
    HICON icon = nullptr;
    int answer = 0;
};

// While one exists, a CBT hook on the creating thread catches every message
// box as it is activated and presses the next queued answer (or, with none
// queued, the box's last button: No, or OK).
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer();
    ~MessageBoxAnswerer();
    void Queue(int answer) { answers_.push_back(answer); }
    std::vector<SeenMessageBox> seen;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK Answer(HWND box, UINT message, UINT_PTR timer, DWORD time);
    void Read(HWND box);
    HHOOK hook_;
    std::deque<int> answers_;
    std::vector<HWND> handled_;
};

}  // namespace settings_test

#endif
