// The voice settings program itself: started as a user starts it, its window
// appears with all its controls, and each way of closing it exits with 0
// without writing a setting. The program's path is the first argument.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include "registry_fixture.h"

using namespace settings_test;

namespace {

// Runs the real executable as a separate process, finds its dialog among the top-level windows,
// counts its controls, closes it and checks the exit code and the registry. The same test body
// runs once per way of closing, and the base fixture clears the product key around each run, so a
// key found at the end was written during it. Start fills process_, which WaitForExit and TearDown
// then use. The manifest test only reads the file's resources.
constexpr DWORD START_TIMEOUT_MS = 30000;
constexpr DWORD EXIT_TIMEOUT_MS = 15000;
// At 50 ms a step, the 30000 ms start limit allows 600 searches for the window.
constexpr DWORD POLL_MS = 50;

// CTest passes a host path; under wine the Z: drive is the host's root.
std::wstring ProgramPath() {
    const std::vector<std::string>& args = ::testing::internal::GetArgvs();
    std::string path = args.size() > 1 ? args[1] : "voice_settings.exe";
    std::wstring wide(path.begin(), path.end());
    for (wchar_t& c : wide)
        if (c == L'/') c = L'\\';
    // For example, /build/voice_settings.exe has become \build\voice_settings.exe and now gets the
    // drive: Z:\build\voice_settings.exe. Relative paths and paths with a drive letter keep their
    // start.
    if (!wide.empty() && wide[0] == L'\\') wide = L"Z:" + wide;
    return wide;
}

// Travels through the single LPARAM of EnumWindows: pid goes in, and window stays null until a
// match is found.
struct Found {
    DWORD pid;
    HWND window;
};

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
    Found* found = (Found*)param;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    wchar_t caption[64] = {}, cls[16] = {};
    GetWindowTextW(window, caption, 64);
    GetClassNameW(window, cls, 16);
    // The process id keeps out a dialog with the same caption from another process, and the
    // visibility test makes Start keep polling until the dialog is shown.
    if (pid == found->pid && wcscmp(caption, L"Phonara PNX-07 Configuration") == 0 && wcscmp(cls, L"#32770") == 0 &&
        IsWindowVisible(window)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// Press and release go in one SendInput call so that other input cannot come between them. The
// keys reach whichever window has the keyboard focus, so the dialog must be in the foreground
// first.
void Key(WORD vk) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// The order must match the names array in CloseName, which is indexed by these values: CloseButton
// is 2.
enum class CloseBy { Escape, Enter, CloseButton, CloseBox };

class Program : public RegistryTest, public ::testing::WithParamInterface<CloseBy> {
protected:
    void TearDown() override {
        if (process_.hProcess) {
            // A zero timeout only asks whether the program is still running. One left over from a
            // failed test would otherwise stay open.
            if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        RegistryTest::TearDown();
    }

    HWND Start() {
        std::wstring command = L"\"" + ProgramPath() + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        // CreateProcessW may modify the command line, so it gets the string's own writable buffer.
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process_)) {
            ADD_FAILURE() << "cannot start the program, error " << GetLastError();
            return nullptr;
        }
        Found found = {process_.dwProcessId, nullptr};
        for (DWORD waited = 0; !found.window && waited < START_TIMEOUT_MS; waited += POLL_MS) {
            Sleep(POLL_MS);
            EnumWindows(FindDialog, (LPARAM)&found);
        }
        return found.window;
    }

    DWORD WaitForExit() {
        // On a timeout the caller receives STILL_ACTIVE, which is not 0, so its check of the exit
        // code fails.
        if (WaitForSingleObject(process_.hProcess, EXIT_TIMEOUT_MS) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    PROCESS_INFORMATION process_ = {};
};

TEST_P(Program, ShowsItsControlsAndExitsWithZero) {
    HWND window = Start();
    ASSERT_NE(window, nullptr);

    int controls = 0, trackbars = 0, lists = 0;
    // Walks direct children only, so windows nested inside a combo box are not counted.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(child, cls, 32);
        controls++;
        if (_wcsicmp(cls, L"msctls_trackbar32") == 0) trackbars++;
        if (_wcsicmp(cls, L"ComboBox") == 0) lists++;
    }
    EXPECT_EQ(controls, 51);
    EXPECT_EQ(trackbars, 12);
    EXPECT_EQ(lists, 3);
    wchar_t first[64] = {};
    // Windows carries the text of this system message across the process boundary. The message
    // takes no buffer size, so the item must fit in 64 characters.
    SendMessageW(GetDlgItem(window, 1001), CB_GETLBTEXT, 0, (LPARAM)first);
    EXPECT_STREQ(first, L"Steady Silas (v2.0)");

    switch (GetParam()) {
    case CloseBy::Escape:
    case CloseBy::Enter:
        SetForegroundWindow(window);
        for (DWORD waited = 0; GetForegroundWindow() != window && waited < START_TIMEOUT_MS; waited += POLL_MS)
            Sleep(POLL_MS);
        Key(GetParam() == CloseBy::Escape ? VK_ESCAPE : VK_RETURN);
        break;
    case CloseBy::CloseButton:
        // Posting keeps the test from blocking while the other process handles the click and
        // closes.
        PostMessageW(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
        break;
    case CloseBy::CloseBox:
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    EXPECT_EQ(WaitForExit(), 0u);
    EXPECT_FALSE(KeyExists(PRODUCT));
}

// The manifest that the loader reads when the program starts: resource 1.
TEST(ProgramManifest, AsksForInvokerRightsAndCommonControls6) {
    // Mapped as data, the program's resources can be read without running its code.
    HMODULE program = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    HRSRC res = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(res, nullptr);
    const char* data = (const char*)LockResource(LoadResource(program, res));
    // Copied with an explicit size because the resource need not end in NUL, and before
    // FreeLibrary ends the mapping.
    std::string manifest(data, SizeofResource(program, res));
    FreeLibrary(program);
    // Whitespace is dropped on both sides, so line breaks in the manifest do not matter, but the
    // order of attributes still does.
    auto compact = [](std::string text) {
        std::string out;
        for (char c : text)
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out += c;
        return out;
    };
    const std::string m = compact(manifest);
    EXPECT_NE(m.find(compact(R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)")), std::string::npos);
    EXPECT_NE(m.find(compact(R"(<assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls"
        version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>)")),
              std::string::npos);
    EXPECT_EQ(m.find("dpiAware"), std::string::npos);  // DPI awareness is set by the program itself
}

// GoogleTest appends this name to the test's, as in ShowsItsControlsAndExitsWithZero/Escape, so
// each must be unique.
std::string CloseName(const ::testing::TestParamInfo<CloseBy>& info) {
    static const char* const names[] = {"Escape", "Enter", "CloseButton", "CloseBox"};
    return names[(int)info.param];
}

INSTANTIATE_TEST_SUITE_P(CloseBy, Program,
                         ::testing::Values(CloseBy::Escape, CloseBy::Enter, CloseBy::CloseButton, CloseBy::CloseBox),
                         CloseName);

}  // namespace
