// Console output: wide text through the runtime's formatted output, which
// converts it in the "C" locale that the tool leaves in place.
#ifndef PNX07_CONSOLE_H
#define PNX07_CONSOLE_H

#include <string>

// The text with every unit that the "C" locale cannot convert (above U+00FF)
// shown as '?'; the runtime would stop the rest of the text at such a unit.
std::wstring ConsoleText(const wchar_t* text);

// Prints the text with the format "%s".
void ConsolePrint(const wchar_t* text);

#endif
