// Console output: the wide text exactly on a console, UTF-8 (as in the report
// file) when standard output is a pipe or a file.
#ifndef PNX07_CONSOLE_H
#define PNX07_CONSOLE_H

#include <string>

// The text in UTF-8. Every unit converts: a lone surrogate becomes U+FFFD, so
// nothing after it is lost.
std::string ConsoleUtf8(const wchar_t* text);

// Prints the text; it has left the process when the call returns, so a crash
// later in the run keeps every line printed before it.
void ConsolePrint(const wchar_t* text);

#endif
