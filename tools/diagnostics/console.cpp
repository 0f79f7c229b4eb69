// Console output of report text, kept whole whatever units it holds.
#include "console.h"

#include <cstdio>

namespace {

constexpr wchar_t LAST_CONVERTIBLE_UNIT = 0xFF;  // the "C" locale maps U+0000..U+00FF to one byte each
constexpr wchar_t UNCONVERTIBLE_MARK = L'?';

}  // namespace

std::wstring ConsoleText(const wchar_t* text) {
    std::wstring shown(text);
    for (wchar_t& unit : shown) {
        if (unit > LAST_CONVERTIBLE_UNIT) unit = UNCONVERTIBLE_MARK;
    }
    return shown;
}

void ConsolePrint(const wchar_t* text) { wprintf(L"%ls", ConsoleText(text).c_str()); }
