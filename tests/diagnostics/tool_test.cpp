// The diagnostics tool run as a user runs it, against the stand-in engine in
// its fixed-audio mode: console lines, report file, report place, exit code.
#include "standin_fault.h"
#include "tool_runner.h"
#include "voice_table.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

#if defined(_WIN64)
const char BUILD_LABEL[] = "x64 (64-bit)";
#else
const char BUILD_LABEL[] = "x86 (32-bit)";
#endif
const char ENGINE_DEFAULT[] = "engine default (beside DLL)";
const wchar_t ENGINE_FILE[] = L"PhonaraPnx07SAPI.dll";
const char UTF8_BOM[] = "\xEF\xBB\xBF";
constexpr DWORD ERROR_MODULE_MISSING = 126;
constexpr size_t CUT_LINE_UNITS = 1022;  // the longest line the tool's buffer holds, without its line feed

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t unit : text) narrow.push_back(static_cast<char>(unit));
    return narrow;
}

std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

// A row as the tool prints it.
std::string RowLine(int row, bool pass, unsigned setToken, bool formatOk, unsigned speak, unsigned bytes) {
    const VoiceEntry& entry = VoiceTable[row];
    char line[256];
    snprintf(line, sizeof line, "[%s] %-8s / %-4s (%s, %s) : SetToken=0x%08X Format=0x%08X(%s) Speak=0x%08X bytes=%u dur=%.2fs",
             pass ? "PASS" : "FAIL", entry.voiceId, entry.firmwareTag, Narrow(entry.displayName).c_str(),
             Narrow(entry.gender).c_str(), setToken, 0u, formatOk ? "ok" : "BAD", speak, bytes, bytes / 20000.0);
    return line;
}

std::string PassingRow(int row) { return RowLine(row, true, 0, true, 0, 20000); }

std::vector<std::string> Header(const std::string& libraryPath, const std::string& romDir = ENGINE_DEFAULT,
                                const std::string& coreDll = ENGINE_DEFAULT) {
    return {"Phonara PNX-07 SAPI5 Diagnostics",
            "================================",
            "",
            "DLL path used   : " + libraryPath,
            "ROM dir (env)   : " + romDir,
            "Core DLL (env)  : " + coreDll,
            std::string("Diag build      : ") + BUILD_LABEL,
            ""};
}

class ToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool = scratch / FileNameOf(HostPath(PNX07_DIAGNOSTICS_TOOL_PATH));
        ASSERT_TRUE(CopyFileW(HostPath(PNX07_DIAGNOSTICS_TOOL_PATH).c_str(), tool.c_str(), FALSE));
        ASSERT_TRUE(CreateDirectoryW(appData.c_str(), nullptr));
    }
    void PutEngineBesideTool() {
        ASSERT_TRUE(CopyFileW(HostPath(PNX07_STANDIN_ENGINE_PATH).c_str(), (scratch / ENGINE_FILE).c_str(), FALSE));
    }
    ToolRun Run(const std::wstring& arguments = L"") {
        ToolRun run = RunProgram(tool, arguments, scratch.path());
        EXPECT_FALSE(run.output.empty()) << "the tool printed nothing";
        return run;
    }
    std::wstring ReportPath() const { return appData + L"\\PhonaraPNX07\\diagnostics-report.txt"; }

    // The rows and summary that a run printed, from its first row on.
    static std::vector<std::string> Rows(const ToolRun& run) {
        std::vector<std::string> lines = SplitLines(run.output);
        return std::vector<std::string>(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), VOICE_COUNT));
    }

    ScratchFolder scratch;
    std::wstring tool;
    std::wstring appData = scratch / L"appdata";
    ScopedVariable localAppData{L"LOCALAPPDATA", appData.c_str()};
    ScopedVariable fault{L"PNX07_STANDIN_FAULT", L"fixed"};
    ScopedVariable romDir{L"PNX07_ROM_DIR", nullptr};
    ScopedVariable coreDll{L"PNX07_CORE_DLL", nullptr};
};

// The report file as lines, after checking its byte-order mark and CR LF ends.
std::vector<std::string> ReportLines(const std::wstring& path) {
    std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.substr(0, 3), UTF8_BOM);
    std::string text;
    for (size_t i = 3; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') ADD_FAILURE() << "bare line feed at byte " << i;
        if (bytes[i] == '\r') {
            EXPECT_EQ(bytes[i + 1], '\n') << "CR without LF at byte " << i;
            ++i;
            text.push_back('\n');
        } else {
            text.push_back(bytes[i]);
        }
    }
    EXPECT_EQ(text.back(), '\n') << "the last line must end with CR LF";
    return SplitLines(text);
}

std::vector<std::string> AllPassingReport(const std::string& libraryPath) {
    std::vector<std::string> lines = Header(libraryPath);
    for (int row = 0; row < VOICE_COUNT; ++row) lines.push_back(PassingRow(row));
    lines.push_back("");
    lines.push_back("Summary: 18/18 voices passed");
    return lines;
}

TEST_F(ToolTest, AllVoicesPassWithTheEngineBesideTheTool) {
    PutEngineBesideTool();
    CreateDirectoryW((appData + L"\\PhonaraPNX07").c_str(), nullptr);
    FILE* old = _wfopen(ReportPath().c_str(), L"wb");
    ASSERT_NE(old, nullptr);
    fputs(std::string(20000, 'x').c_str(), old);  // an older, longer report is replaced
    fclose(old);

    ToolRun run = Run();
    EXPECT_EQ(run.exitCode, 0u);
    std::vector<std::string> expected;
    for (int row = 0; row < VOICE_COUNT; ++row) expected.push_back(PassingRow(row));
    expected.push_back("");
    expected.push_back("Summary: 18/18 voices passed");
    expected.push_back("");
    expected.push_back("Report written to: " + Narrow(ReportPath()));
    EXPECT_EQ(SplitLines(run.output), expected);  // the header goes to the report only
    EXPECT_EQ(ReportLines(ReportPath()), AllPassingReport(Narrow(scratch / ENGINE_FILE)));
}

TEST_F(ToolTest, EmptyFirstArgumentCountsAsNone) {
    PutEngineBesideTool();
    ToolRun run = Run(L"\"\" Z:\\ignored.dll");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(ReportLines(ReportPath()), AllPassingReport(Narrow(scratch / ENGINE_FILE)));
}

TEST_F(ToolTest, EnginePathThatDoesNotLoadEndsAfterTheHeader) {
    PutEngineBesideTool();  // not used: the argument wins
    struct Case {
        std::wstring argument;  // empty: none
        std::string shown;
    };
    const Case cases[] = {
        {scratch / L"missing\\PhonaraPnx07SAPI.dll", Narrow(scratch / L"missing\\PhonaraPnx07SAPI.dll")},
        {L"nowhere.dll", "nowhere.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ToolRun run = Run(L"\"" + c.argument + L"\"");
        EXPECT_EQ(run.exitCode, 1u);
        std::vector<std::string> expected = Header(c.shown);
        expected.push_back("FAIL: LoadLibrary(" + c.shown + ") -> " + std::to_string(ERROR_MODULE_MISSING));
        EXPECT_EQ(SplitLines(run.output), expected);
        EXPECT_FALSE(FileExists(ReportPath()));
        EXPECT_FALSE(FileExists(appData + L"\\PhonaraPNX07"));
    }
}

TEST_F(ToolTest, NoEngineBesideTheToolLeavesTheSearchToTheLoader) {
    ToolRun run = Run();
    EXPECT_EQ(run.exitCode, 1u);
    std::vector<std::string> expected = Header("PhonaraPnx07SAPI.dll");
    expected.push_back("FAIL: LoadLibrary(PhonaraPnx07SAPI.dll) -> " + std::to_string(ERROR_MODULE_MISSING));
    EXPECT_EQ(SplitLines(run.output), expected);
    EXPECT_FALSE(FileExists(ReportPath()));
}

// Piped console text is UTF-8, like the report: characters from U+0080 up
// arrive whole, and a lone surrogate shows as U+FFFD without losing the rest
// of the failure line.
TEST_F(ToolTest, PipedConsoleShowsNonAsciiPathsInUtf8) {
    struct Case {
        std::wstring folder;
        std::string shown;
    };
    const Case cases[] = {
        {L"zo\u00eb-\u65e5\u672c-\U0001F600", "zo\xC3\xAB-\xE6\x97\xA5\xE6\x9C\xAC-\xF0\x9F\x98\x80"},
        {L"lone-\xD800-x", "lone-\xEF\xBF\xBD-x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::wstring argument = scratch / c.folder + L"\\PhonaraPnx07SAPI.dll";
        std::string shown = Narrow(scratch.path()) + "\\" + c.shown + "\\PhonaraPnx07SAPI.dll";
        ToolRun run = Run(L"\"" + argument + L"\"");
        EXPECT_EQ(run.exitCode, 1u);
        std::vector<std::string> lines = SplitLines(run.output);
        ASSERT_EQ(lines.size(), 9u) << run.output;
        std::vector<std::string> header = Header(shown);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), header);
        EXPECT_EQ(lines[8].substr(0, lines[8].find(" -> ")), "FAIL: LoadLibrary(" + shown + ")");
    }
}

// The report keeps the text whole, in UTF-8, and the console names it in UTF-8
// too: here a two-byte and two three-byte characters, in the engine's folder
// and in the profile folder that holds the report.
TEST_F(ToolTest, ReportAndConsoleHoldNonAsciiPathsInUtf8) {
    const std::wstring name = L"zo\u00eb-\u65e5\u672c";
    const std::string utf8 = "zo\xC3\xAB-\xE6\x97\xA5\xE6\x9C\xAC";
    std::wstring folder = scratch / name;
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    std::wstring movedTool = folder + L"\\" + FileNameOf(tool);
    ASSERT_TRUE(CopyFileW(tool.c_str(), movedTool.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(HostPath(PNX07_STANDIN_ENGINE_PATH).c_str(), (folder + L"\\" + ENGINE_FILE).c_str(), FALSE));
    std::wstring profile = folder + L"\\appdata";
    ASSERT_TRUE(CreateDirectoryW(profile.c_str(), nullptr));
    ScopedVariable local(L"LOCALAPPDATA", profile.c_str());

    ToolRun run = RunProgram(movedTool, L"", scratch.path());
    EXPECT_EQ(run.exitCode, 0u);
    std::string shownFolder = Narrow(scratch.path()) + "\\" + utf8;
    EXPECT_EQ(SplitLines(run.output).back(),
              "Report written to: " + shownFolder + "\\appdata\\PhonaraPNX07\\diagnostics-report.txt");
    EXPECT_EQ(ReportLines(profile + L"\\PhonaraPNX07\\diagnostics-report.txt"),
              AllPassingReport(shownFolder + "\\PhonaraPnx07SAPI.dll"));
}

TEST_F(ToolTest, LibraryWithoutTheExportEndsAfterTheHeader) {
    std::wstring library = HostPath(PNX07_NO_EXPORT_LIBRARY_PATH);
    ToolRun run = Run(L"\"" + library + L"\"");
    EXPECT_EQ(run.exitCode, 1u);
    std::vector<std::string> expected = Header(Narrow(library));
    expected.push_back("FAIL: DllGetClassObject not exported");
    EXPECT_EQ(SplitLines(run.output), expected);
    EXPECT_FALSE(FileExists(ReportPath()));
}

// A path too long for the line buffer keeps its start and end around "...";
// the text around it, and the error code after it, stay whole.
TEST_F(ToolTest, OverlongEnginePathIsCutInTheMiddle) {
    std::wstring path = L"Z:";
    for (int folder = 0; path.size() < 1100; ++folder) path += L"\\folder" + std::to_wstring(folder);
    path += L"\\PhonaraPnx07SAPI.dll";
    ToolRun run = Run(L"\"" + path + L"\"");
    EXPECT_EQ(run.exitCode, 1u);
    std::vector<std::string> lines = SplitLines(run.output);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4], std::string("ROM dir (env)   : ") + ENGINE_DEFAULT);
    EXPECT_EQ(lines[6], std::string("Diag build      : ") + BUILD_LABEL);
    struct Case {
        std::string line;
        std::string before, after;
    };
    const Case cases[] = {
        {lines[3], "DLL path used   : ", ""},
        {lines[8], "FAIL: LoadLibrary(", ") -> " + std::to_string(ERROR_MODULE_MISSING)},
    };
    const std::string full = Narrow(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.line.size(), CUT_LINE_UNITS);  // the buffer is used to its end
        ASSERT_EQ(c.line.compare(0, c.before.size(), c.before), 0);
        ASSERT_EQ(c.line.compare(c.line.size() - c.after.size(), c.after.size(), c.after), 0);
        std::string shown = c.line.substr(c.before.size(), c.line.size() - c.before.size() - c.after.size());
        size_t mark = shown.find("...");
        ASSERT_NE(mark, std::string::npos);
        std::string head = shown.substr(0, mark);
        std::string tail = shown.substr(mark + 3);
        EXPECT_EQ(full.compare(0, head.size(), head), 0) << "the path's start";
        EXPECT_EQ(full.compare(full.size() - tail.size(), tail.size(), tail), 0) << "the path's end";
        EXPECT_GT(tail.size(), std::string("\\PhonaraPnx07SAPI.dll").size());
    }
}

TEST_F(ToolTest, EnvironmentValuesAreShownWhenTheyFit) {
    PutEngineBesideTool();
    const std::wstring fits = L"Z:\\" + std::wstring(256, L'r');      // 259 units
    const std::wstring tooLong = L"Z:\\" + std::wstring(257, L'c');   // 260 units
    struct Case {
        const wchar_t* romDir;  // null: unset
        const wchar_t* coreDll;
        std::string romShown, coreShown;
    };
    const Case cases[] = {
        {nullptr, L"", ENGINE_DEFAULT, ENGINE_DEFAULT},
        {fits.c_str(), tooLong.c_str(), Narrow(fits), ENGINE_DEFAULT},
        {tooLong.c_str(), fits.c_str(), ENGINE_DEFAULT, Narrow(fits)},
        {L"", nullptr, ENGINE_DEFAULT, ENGINE_DEFAULT},
        {L"D:\\roms", L"D:\\core\\pnx07_x86.dll", "D:\\roms", "D:\\core\\pnx07_x86.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.romShown + " / " + c.coreShown);
        ScopedVariable rom(L"PNX07_ROM_DIR", c.romDir);
        ScopedVariable core(L"PNX07_CORE_DLL", c.coreDll);
        ToolRun run = Run();
        EXPECT_EQ(run.exitCode, 0u);
        std::vector<std::string> lines = ReportLines(ReportPath());
        ASSERT_GE(lines.size(), 8u);
        std::vector<std::string> header = Header(Narrow(scratch / ENGINE_FILE), c.romShown, c.coreShown);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), header);
    }
}

TEST_F(ToolTest, WithoutLocalAppDataTheReportGoesBesideTheTool) {
    PutEngineBesideTool();
    const std::wstring tooLong = L"C:\\" + std::wstring(257, L'l');
    const wchar_t* values[] = {nullptr, L"", tooLong.c_str()};
    for (const wchar_t* value : values) {
        SCOPED_TRACE(value ? Narrow(value).size() : 0);
        ScopedVariable local(L"LOCALAPPDATA", value);
        std::wstring beside = scratch / L"diagnostics-report.txt";
        DeleteFileW(beside.c_str());
        ToolRun run = Run();
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(SplitLines(run.output).back(), "Report written to: " + Narrow(beside));
        EXPECT_EQ(ReportLines(beside), AllPassingReport(Narrow(scratch / ENGINE_FILE)));
    }
}

TEST_F(ToolTest, ReportFolderUnderMissingLocalAppDataIsNotWritten) {
    PutEngineBesideTool();
    std::wstring missing = scratch / L"no-such-folder";
    ScopedVariable local(L"LOCALAPPDATA", missing.c_str());
    ToolRun run = Run();
    EXPECT_EQ(run.exitCode, 0u);  // the rows decide, not the report
    EXPECT_EQ(SplitLines(run.output).back(),
              "WARNING: could not write report to " + Narrow(missing) + "\\PhonaraPNX07\\diagnostics-report.txt");
    EXPECT_FALSE(FileExists(missing));
    EXPECT_FALSE(FileExists(scratch / L"diagnostics-report.txt"));
}

TEST_F(ToolTest, OneFailingVoiceFailsTheRun) {
    PutEngineBesideTool();
    ScopedVariable misbehave(L"PNX07_STANDIN_FAULT", L"fixed,settoken@v18_cora");
    ToolRun run = Run();
    EXPECT_EQ(run.exitCode, 1u);
    std::vector<std::string> rows = Rows(run);
    ASSERT_EQ(rows.size(), static_cast<size_t>(VOICE_COUNT));
    for (int row = 0; row < VOICE_COUNT; ++row) {
        EXPECT_EQ(rows[row], row == 15 ? RowLine(15, false, 0x80004005, false, 0, 0) : PassingRow(row));
    }
    std::vector<std::string> report = ReportLines(ReportPath());
    ASSERT_EQ(report.size(), 28u);
    EXPECT_EQ(report[8 + 15], rows[15]);
    EXPECT_EQ(report[27], "Summary: 17/18 voices passed");
}

TEST_F(ToolTest, EachEngineFaultShowsInItsRow) {
    PutEngineBesideTool();
    ScopedVariable misbehave(L"PNX07_STANDIN_FAULT",
                             L"fixed,settoken@v20_silas,format@v20_greta,speakfail@v20_magnus,"
                             L"speakempty@v20_ansel,speakfalse@v20_lionel");
    ToolRun run = Run();
    EXPECT_EQ(run.exitCode, 1u);
    std::vector<std::string> rows = Rows(run);
    ASSERT_EQ(rows.size(), static_cast<size_t>(VOICE_COUNT));
    EXPECT_EQ(rows[0], RowLine(0, false, 0x80004005, false, 0, 0));  // stopped before the format query
    EXPECT_EQ(rows[1], RowLine(1, false, 0, false, 0, 20000));
    EXPECT_EQ(rows[2], RowLine(2, false, 0, true, 0x80004005, 0));
    EXPECT_EQ(rows[3], RowLine(3, false, 0, true, 0, 0));
    EXPECT_EQ(rows[4], RowLine(4, true, 0, true, 1, 20000));
    for (int row = 5; row < VOICE_COUNT; ++row) EXPECT_EQ(rows[row], PassingRow(row));
    EXPECT_EQ(ReportLines(ReportPath())[27], "Summary: 14/18 voices passed");
}

// An engine that ends the process mid-run: every row probed before it has
// already reached the pipe, and no report is written.
TEST_F(ToolTest, CrashWhileSpeakingLeavesTheEarlierRowsInThePipe) {
    PutEngineBesideTool();
    struct Case {
        const wchar_t* fault;
        int crashRow;
    };
    const Case cases[] = {{L"fixed,crash@v20_edna", 7}, {L"fixed,crash@v18_tobias", 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crashRow);
        ScopedVariable crash(L"PNX07_STANDIN_FAULT", c.fault);
        ToolRun run = Run();
        EXPECT_EQ(run.exitCode, STANDIN_CRASH_EXIT_CODE);
        std::vector<std::string> expected;
        for (int row = 0; row < c.crashRow; ++row) expected.push_back(PassingRow(row));
        EXPECT_EQ(SplitLines(run.output), expected);
        EXPECT_FALSE(FileExists(ReportPath()));
    }
}

// A fault setting the stand-in does not know fails every voice at its token
// and names itself on standard error, so a typo cannot give a green run.
TEST_F(ToolTest, UnknownFaultSettingFailsEveryVoiceAloud) {
    PutEngineBesideTool();
    struct Case {
        const wchar_t* fault;
        const char* message;
    };
    const std::wstring tooLong = L"fixed" + std::wstring(1100, L',');
    const Case cases[] = {
        {L"fixed,SETTOKEN", "stand-in engine: unknown mode \"SETTOKEN\" in PNX07_STANDIN_FAULT=\"fixed,SETTOKEN\""},
        {L"fixed,,format", "stand-in engine: unknown mode \"\" in PNX07_STANDIN_FAULT=\"fixed,,format\""},
        {L"fixed,crash@v18_lionel",
         "stand-in engine: unknown voice \"v18_lionel\" in PNX07_STANDIN_FAULT=\"fixed,crash@v18_lionel\""},
        {tooLong.c_str(), "stand-in engine: PNX07_STANDIN_FAULT is 1105 units long, more than the 1023 it reads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ScopedVariable misbehave(L"PNX07_STANDIN_FAULT", c.fault);
        ToolRun run = Run();
        EXPECT_EQ(run.exitCode, 1u);
        int messages = 0;
        std::vector<std::string> rows;
        for (const std::string& line : SplitLines(run.output)) {
            if (line == c.message) ++messages;
            else if (line.compare(0, 1, "[") == 0) rows.push_back(line);
        }
        EXPECT_EQ(messages, VOICE_COUNT) << run.output;
        ASSERT_EQ(rows.size(), static_cast<size_t>(VOICE_COUNT));
        for (int row = 0; row < VOICE_COUNT; ++row) {
            EXPECT_EQ(rows[row], RowLine(row, false, static_cast<unsigned>(E_INVALIDARG), false, 0, 0));
        }
        EXPECT_EQ(ReportLines(ReportPath())[27], "Summary: 0/18 voices passed");
    }
}

}  // namespace
