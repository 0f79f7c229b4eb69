// The engine library's path, the environment values shown in the report, and
// the report's path, all derived without failing.
#include "paths.h"

#include "engine_contract.h"

namespace {

constexpr DWORD PATH_UNITS = 260;
const wchar_t REPORT_FOLDER[] = L"\\PhonaraPNX07";
const wchar_t REPORT_FILE_NAME[] = L"diagnostics-report.txt";

// The folder of the executable's own path: up to its last separator, or "."
// when it has none. False when the path is unavailable.
bool ExecutableFolder(std::wstring& folder) {
    wchar_t path[PATH_UNITS] = {};
    if (GetModuleFileNameW(nullptr, path, PATH_UNITS) == 0) return false;
    folder = path;
    size_t separator = folder.find_last_of(L"\\/");
    folder = separator == std::wstring::npos ? std::wstring(L".") : folder.substr(0, separator);
    return true;
}

}  // namespace

std::wstring ResolveEngineLibraryPath(int argc, wchar_t** argv) {
    if (argc > 1 && argv[1] != nullptr && argv[1][0] != L'\0') return argv[1];
    std::wstring folder;
    if (!ExecutableFolder(folder)) return ENGINE_LIBRARY_NAME;
    std::wstring candidate = folder + L"\\" ENGINE_LIBRARY_NAME;
    if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) return candidate;
    return ENGINE_LIBRARY_NAME;
}

std::wstring ReadEnvironmentValue(const wchar_t* name) {
    wchar_t value[PATH_UNITS] = {};
    DWORD length = GetEnvironmentVariableW(name, value, PATH_UNITS);
    if (length == 0 || length >= PATH_UNITS) return std::wstring();
    return value;
}

std::wstring ResolveReportPath() {
    std::wstring localAppData = ReadEnvironmentValue(L"LOCALAPPDATA");
    if (!localAppData.empty()) {
        std::wstring folder = localAppData + REPORT_FOLDER;
        CreateDirectoryW(folder.c_str(), nullptr);  // may exist already
        return folder + L"\\" + REPORT_FILE_NAME;
    }
    std::wstring folder;
    if (!ExecutableFolder(folder)) return REPORT_FILE_NAME;
    return folder + L"\\" + REPORT_FILE_NAME;
}
