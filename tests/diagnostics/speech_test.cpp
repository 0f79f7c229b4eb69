// The diagnostics tool against the stand-in engine speaking through the real
// core library on the test firmware, found beside the engine or through the
// engine's environment variables.
#include "tool_runner.h"
#include "voice_table.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const wchar_t* const FIRMWARE_FILES[] = {L"pnx07_v20.rom", L"pnx07_v20.dsp", L"pnx07_v18.rom", L"pnx07_v18.dsp"};

std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The number after "bytes=" in a row line, or -1.
long long RowBytes(const std::string& row) {
    size_t at = row.find(" bytes=");
    return at == std::string::npos ? -1 : std::atoll(row.c_str() + at + 7);
}

class SpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool = scratch / FileNameOf(HostPath(PNX07_DIAGNOSTICS_TOOL_PATH));
        ASSERT_TRUE(CopyFileW(HostPath(PNX07_DIAGNOSTICS_TOOL_PATH).c_str(), tool.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(HostPath(PNX07_STANDIN_ENGINE_PATH).c_str(),
                              (scratch / L"PhonaraPnx07SAPI.dll").c_str(), FALSE));
        ASSERT_TRUE(CreateDirectoryW(appData.c_str(), nullptr));
    }
    void PutCoreAndFirmwareBesideEngine() {
        ASSERT_TRUE(CopyFileW(core.c_str(), (scratch / FileNameOf(core)).c_str(), FALSE));
        for (const wchar_t* file : FIRMWARE_FILES) {
            ASSERT_TRUE(CopyFileW((firmware + L"\\" + file).c_str(), (scratch / file).c_str(), FALSE)) << Narrow(file);
        }
    }
    ToolRun Run() {
        ToolRun run = RunProgram(tool, L"", scratch.path());
        EXPECT_FALSE(run.output.empty()) << "the tool printed nothing";
        return run;
    }
    std::vector<std::string> ReportLines() {
        std::string bytes = ReadFileBytes(appData + L"\\PhonaraPNX07\\diagnostics-report.txt");
        std::string text;
        for (char c : bytes.substr(bytes.size() >= 3 ? 3 : 0)) {
            if (c != '\r') text.push_back(c);
        }
        return SplitLines(text);
    }
    // Every row passed with audio, and the rows of one firmware have equal lengths,
    // since the stand-in speaks every voice alike.
    static void ExpectEveryVoiceSpoke(const ToolRun& run) {
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        std::vector<std::string> lines = SplitLines(run.output);
        ASSERT_GE(lines.size(), static_cast<size_t>(VOICE_COUNT + 2)) << run.output;
        long long firstOfTag[2] = {-1, -1};
        for (int row = 0; row < VOICE_COUNT; ++row) {
            SCOPED_TRACE(lines[row]);
            EXPECT_EQ(lines[row].substr(0, 6), "[PASS]");
            EXPECT_NE(lines[row].find("Speak=0x00000000 "), std::string::npos);
            long long bytes = RowBytes(lines[row]);
            EXPECT_GT(bytes, 0);
            EXPECT_EQ(bytes % 2, 0);
            long long& first = firstOfTag[row < 10 ? 0 : 1];
            if (first < 0) first = bytes;
            EXPECT_EQ(bytes, first);
        }
        EXPECT_EQ(lines[VOICE_COUNT + 1], "Summary: 18/18 voices passed");
    }

    ScratchFolder scratch;
    std::wstring tool;
    std::wstring core = HostPath(PNX07_CORE_LIBRARY_PATH);
    std::wstring firmware = HostPath(PNX07_FIRMWARE_DIR);
    std::wstring appData = scratch / L"appdata";
    ScopedVariable localAppData{L"LOCALAPPDATA", appData.c_str()};
    ScopedVariable fault{L"PNX07_STANDIN_FAULT", nullptr};
    ScopedVariable romDir{L"PNX07_ROM_DIR", nullptr};
    ScopedVariable coreDll{L"PNX07_CORE_DLL", nullptr};
};

TEST_F(SpeechTest, EveryVoiceSpeaksWithCoreAndFirmwareBesideTheEngine) {
    PutCoreAndFirmwareBesideEngine();
    ExpectEveryVoiceSpoke(Run());
}

TEST_F(SpeechTest, EnvironmentNamesCoreAndFirmware) {
    ScopedVariable rom(L"PNX07_ROM_DIR", firmware.c_str());
    ScopedVariable library(L"PNX07_CORE_DLL", core.c_str());
    ExpectEveryVoiceSpoke(Run());
    std::vector<std::string> report = ReportLines();
    ASSERT_GE(report.size(), 6u);
    EXPECT_EQ(report[4], "ROM dir (env)   : " + Narrow(firmware));
    EXPECT_EQ(report[5], "Core DLL (env)  : " + Narrow(core));
}

TEST_F(SpeechTest, MissingCoreOrFirmwareFailsEveryVoiceAtItsToken) {
    PutCoreAndFirmwareBesideEngine();
    std::wstring empty = scratch / L"empty";
    ASSERT_TRUE(CreateDirectoryW(empty.c_str(), nullptr));
    std::wstring missingCore = empty + L"\\pnx07_missing.dll";
    struct Case {
        const wchar_t* variable;
        const wchar_t* value;
        const char* setToken;
    };
    const Case cases[] = {
        {L"PNX07_ROM_DIR", empty.c_str(), "SetToken=0x80070002 "},
        {L"PNX07_CORE_DLL", missingCore.c_str(), "SetToken=0x8007007E "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setToken);
        ScopedVariable missing(c.variable, c.value);
        ToolRun run = Run();
        EXPECT_EQ(run.exitCode, 1u);
        std::vector<std::string> lines = SplitLines(run.output);
        ASSERT_GE(lines.size(), static_cast<size_t>(VOICE_COUNT + 2));
        for (int row = 0; row < VOICE_COUNT; ++row) {
            EXPECT_EQ(lines[row].substr(0, 6), "[FAIL]");
            EXPECT_NE(lines[row].find(c.setToken), std::string::npos) << lines[row];
        }
        EXPECT_EQ(lines[VOICE_COUNT + 1], "Summary: 0/18 voices passed");
    }
}

}  // namespace
