// Console output of report text, kept whole whatever units it holds.
#include "console.h"

#include <windows.h>
#include <cstdio>
#include <cwchar>

namespace {

bool IsConsole(HANDLE output) {
    DWORD mode = 0;
    return output != nullptr && output != INVALID_HANDLE_VALUE && GetConsoleMode(output, &mode);
}

void WriteConsoleText(HANDLE console, const wchar_t* text) {
    DWORD left = static_cast<DWORD>(wcslen(text));
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(console, text, left, &written, nullptr) || written == 0) return;
        text += written;
        left -= written;
    }
}

}  // namespace

std::string ConsoleUtf8(const wchar_t* text) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return std::string();
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], bytes, nullptr, nullptr);
    utf8.pop_back();  // the terminator
    return utf8;
}

void ConsolePrint(const wchar_t* text) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (IsConsole(output)) {
        WriteConsoleText(output, text);
        return;
    }
    // Bytes through the runtime's text mode, which stores each line feed as CR LF.
    std::string utf8 = ConsoleUtf8(text);
    fwrite(utf8.data(), 1, utf8.size(), stdout);
    fflush(stdout);
}
