// Running the diagnostics tool as a user does, for end-to-end tests: a fresh
// folder to run it in, environment changes undone afterwards, and a child
// process whose console output and exit code are collected.
#ifndef PNX07_TOOL_RUNNER_H
#define PNX07_TOOL_RUNNER_H

#include <windows.h>
#include <string>
#include <vector>

// A build path (a host path such as /tmp/b/bin/x.exe) as wine sees it.
std::wstring HostPath(const char* path);

// The console output with CR LF turned into LF, and the exit code.
struct ToolRun {
    std::string output;
    DWORD exitCode;
};

// Starts the program with the command-line tail in the working folder and waits for it.
ToolRun RunProgram(const std::wstring& program, const std::wstring& arguments, const std::wstring& folder);

// Sets (or, with a null value, removes) a variable until the object goes.
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const wchar_t* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::wstring name;
    std::wstring saved;
    bool wasSet;
};

// A new empty folder under the temporary folder, removed with its files.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::wstring& path() const { return folder; }
    std::wstring operator/(const std::wstring& name) const { return folder + L"\\" + name; }

private:
    std::wstring folder;
};

bool FileExists(const std::wstring& path);
std::string ReadFileBytes(const std::wstring& path);
std::vector<std::string> SplitLines(const std::string& text);  // on LF, without the LFs

#endif
