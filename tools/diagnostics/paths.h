// Where the diagnostics tool finds the engine library and puts its report, and
// how it reads the engine's environment variables for display.
#ifndef PNX07_PATHS_H
#define PNX07_PATHS_H

#include <string>

// The first argument when present and not empty; else the engine library
// beside the executable when that exists; else the bare library name.
std::wstring ResolveEngineLibraryPath(int argc, wchar_t** argv);

// The variable's value, or empty when it is unset, empty or 260 units or longer.
std::wstring ReadEnvironmentValue(const wchar_t* name);

// LOCALAPPDATA\PhonaraPNX07\diagnostics-report.txt (creating the folder), else
// the report beside the executable, else in the working folder.
std::wstring ResolveReportPath();

#endif
