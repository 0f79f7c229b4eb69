// The diagnostics tool: loads the speech engine library, probes every voice
// of the voice table, prints and writes the report; exit code 1 on any failure.
#include "console.h"
#include "engine_contract.h"
#include "paths.h"
#include "probe.h"
#include "report.h"
#include "voice_table.h"

namespace {

#if defined(_WIN64)
// Runs the whole check in one pass: it starts COM, gathers the header lines in a string, loads the
// engine library, probes the table rows in order and turns the counts into the exit code. The
// early failures print and return before the report file is attempted. COM and the library must
// stay up until the last probe has returned, and each exit after that point undoes them in reverse
// order.
const wchar_t BUILD_LABEL[] = L"x64 (64-bit)";
#else
const wchar_t BUILD_LABEL[] = L"x86 (32-bit)";
#endif

const wchar_t ENGINE_DEFAULT[] = L"engine default (beside DLL)";
constexpr int EXIT_PASSED = 0;
constexpr int EXIT_FAILED = 1;

const wchar_t* ShownEnvironmentValue(const std::wstring& value) {
    // The returned pointer may point into the caller's string, so it is good only while that
    // string lives unchanged.
    return value.empty() ? ENGINE_DEFAULT : value.c_str();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::wstring libraryPath = ResolveEngineLibraryPath(argc, argv);

    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(hr)) {
        ReportLine line;
        FormatLine(line, L"FAIL: CoInitializeEx -> 0x%08X\n", static_cast<unsigned>(hr));
        ConsolePrint(line.text);
        return EXIT_FAILED;
    }

    std::wstring report;
    ReportLine line = {};
    std::wstring romDir = ReadEnvironmentValue(L"PNX07_ROM_DIR");
    std::wstring coreDll = ReadEnvironmentValue(L"PNX07_CORE_DLL");
    FormatLine(line, L"Phonara PNX-07 SAPI5 Diagnostics\n");
    AppendLine(report, line);
    FormatLine(line, L"================================\n\n");
    AppendLine(report, line);
    FormatPathLine(line, L"DLL path used   : ", libraryPath, L"\n");
    AppendLine(report, line);
    FormatLine(line, L"ROM dir (env)   : %ls\n", ShownEnvironmentValue(romDir));
    AppendLine(report, line);
    FormatLine(line, L"Core DLL (env)  : %ls\n", ShownEnvironmentValue(coreDll));
    AppendLine(report, line);
    FormatLine(line, L"Diag build      : %ls\n\n", BUILD_LABEL);
    AppendLine(report, line);

    HMODULE library = LoadLibraryW(libraryPath.c_str());
    // The error code is read first, since later calls could overwrite it.
    if (library == nullptr) {
        DWORD error = GetLastError();
        FormatPathLine(line, L"FAIL: LoadLibrary(", libraryPath, L") -> %lu\n", error);
        AppendLine(report, line);
        ConsolePrint(report.c_str());
        CoUninitialize();
        return EXIT_FAILED;
    }
    // GetProcAddress returns a generic function pointer; a missing export stays null through both
    // casts and is caught below.
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(
        reinterpret_cast<void*>(GetProcAddress(library, "DllGetClassObject")));
    if (getClassObject == nullptr) {
        FormatLine(line, L"FAIL: DllGetClassObject not exported\n");
        AppendLine(report, line);
        ConsolePrint(report.c_str());
        FreeLibrary(library);
        CoUninitialize();
        return EXIT_FAILED;
    }

    int passed = 0;
    int failed = 0;
    // Each row adds to exactly one counter, so passed + failed ends at VOICE_COUNT. With one bad
    // voice the summary reads 17/18 and the exit code is 1.
    for (int index = 0; index < VOICE_COUNT; ++index) {
        ProbeResult result = ProbeVoice(getClassObject, VoiceTable[index]);
        if (FormatRowLine(line, index, result)) ++passed;
        else ++failed;
        AppendLine(report, line);
        ConsolePrint(line.text);
    }

    FormatLine(line, L"\nSummary: %d/%d voices passed\n", passed, passed + failed);
    AppendLine(report, line);
    ConsolePrint(line.text);

    // The engine's code lives in this library, so it is unloaded only after the loop;
    // getClassObject must not be called from here on.
    FreeLibrary(library);
    CoUninitialize();

    std::wstring reportPath = ResolveReportPath();
    // A report that cannot be written gives a warning only; the exit code still depends on the
    // voices alone. The closing line is printed but is not part of the file.
    if (WriteReportFile(reportPath, report)) {
        FormatPathLine(line, L"\nReport written to: ", reportPath, L"\n");
    } else {
        FormatPathLine(line, L"\nWARNING: could not write report to ", reportPath, L"\n");
    }
    ConsolePrint(line.text);
    return failed != 0 ? EXIT_FAILED : EXIT_PASSED;
}
