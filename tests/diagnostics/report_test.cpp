// The report's bounded line formatting, the result line, and the report file.
#include "console.h"
#include "report.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

TEST(ReportLineTest, LongLinesAreCutInsideTheBuffer) {
    struct Guarded {
        ReportLine line;
        wchar_t guard[8];
    };
    struct Case {
        size_t units;  // of the text before its line feed
        bool cut;
    };
    const Case cases[] = {{0, false}, {1021, false}, {1022, false}, {1023, true}, {5000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        Guarded buffer;
        for (wchar_t& unit : buffer.guard) unit = L'#';
        std::wstring text(c.units, L'p');
        FormatLine(buffer.line, L"%ls\n", text.c_str());
        std::wstring expected = c.cut ? std::wstring(LINE_UNITS - 2, L'p') + L"\n" : text + L"\n";
        EXPECT_EQ(std::wstring(buffer.line.text), expected);
        EXPECT_EQ(std::wstring(buffer.guard, 8), L"########");
    }
}

// A path line that does not fit cuts the path, not the line: the text before
// and after the path stays whole, the path keeps its start and end around
// "...", a surrogate pair is never split, and nothing goes past the buffer.
TEST(ReportLineTest, PathLinesCutThePathNotTheirEnd) {
    struct Guarded {
        ReportLine line;
        wchar_t guard[8];
    };
    const std::wstring before = L"FAIL: LoadLibrary(";
    const std::wstring after = L") -> 126\n";
    const size_t room = LINE_UNITS - 1 - before.size() - after.size();  // path units that fit whole
    const std::wstring pair = L"\U0001F600";
    struct Case {
        std::wstring path;
        std::wstring shown;
    };
    // 996 units fit: a cut path keeps 497 units of its start and 496 of its end around the mark.
    ASSERT_EQ(room, 996u);
    const std::wstring cut = L"s" + std::wstring(496, L'p') + L"..." + std::wstring(495, L'p') + L"e";
    const Case cases[] = {
        {L"s" + std::wstring(room - 2, L'p') + L"e", L"s" + std::wstring(room - 2, L'p') + L"e"},
        {L"s" + std::wstring(room, L'p') + L"e", cut},
        {L"s" + std::wstring(5000, L'p') + L"e", cut},
        // pairs across both cut points: each is dropped whole
        {std::wstring(496, L'h') + pair + std::wstring(2000, L'p') + pair + std::wstring(495, L't'),
         std::wstring(496, L'h') + L"..." + std::wstring(495, L't')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.size());
        Guarded buffer;
        for (wchar_t& unit : buffer.guard) unit = L'#';
        FormatPathLine(buffer.line, before.c_str(), c.path, L") -> %lu\n", 126ul);
        EXPECT_EQ(std::wstring(buffer.line.text), before + c.shown + after);
        EXPECT_EQ(std::wstring(buffer.guard, 8), L"########");
    }
}

TEST(ReportLineTest, ResultLineShowsEveryField) {
    ProbeResult result = {&VoiceTable[13], static_cast<HRESULT>(0x80004005), 1, static_cast<HRESULT>(0x8004503A),
                          false, 123456, 6.1728, false};
    ReportLine line;
    FormatResultLine(line, result, L"ansel", L"v18");
    EXPECT_STREQ(line.text,
                 L"[FAIL] ansel    / v18  (Aged Ansel, Male) : SetToken=0x80004005 Format=0x00000001(BAD) "
                 L"Speak=0x8004503A bytes=123456 dur=6.17s\n");
    result.pass = true;
    result.formatOk = true;
    FormatResultLine(line, result, L"longervoiceid", L"v18long");
    EXPECT_STREQ(line.text,
                 L"[PASS] longervoiceid / v18long (Aged Ansel, Male) : SetToken=0x80004005 Format=0x00000001(ok) "
                 L"Speak=0x8004503A bytes=123456 dur=6.17s\n");
}

// Names that do not fit the 64- and 16-unit conversion buffers give the
// conversion-error line with the row's index, and the row counts as failed.
TEST(ReportLineTest, RowLineConvertsNamesOrSaysWhyNot) {
    const std::string id63(63, 'i'), id64(64, 'i'), tag15(15, 't'), tag16(16, 't');
    struct Case {
        const char* voiceId;
        const char* firmwareTag;
        bool pass;
        bool counted;
        std::wstring line;
    };
    const std::wstring notConverted = L"[FAIL] <name conversion error for voice index 7, GetLastError=122>\n";
    const std::wstring tail = L"(Quiet Quinn, Female) : SetToken=0x00000000 Format=0x00000000(ok) Speak=0x00000001 "
                              L"bytes=40000 dur=2.00s\n";
    const Case cases[] = {
        {"quinn", "v20", true, true, L"[PASS] quinn    / v20  " + tail},
        {"quinn", "v20", false, false, L"[FAIL] quinn    / v20  " + tail},
        {id63.c_str(), tag15.c_str(), true, true,
         L"[PASS] " + std::wstring(63, L'i') + L" / " + std::wstring(15, L't') + L" " + tail},
        {id64.c_str(), "v20", true, false, notConverted},
        {"quinn", tag16.c_str(), true, false, notConverted},
        {id64.c_str(), tag16.c_str(), true, false, notConverted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.voiceId) + " / " + c.firmwareTag);
        VoiceEntry entry = VoiceTable[8];
        entry.voiceId = c.voiceId;
        entry.firmwareTag = c.firmwareTag;
        ProbeResult result = {&entry, 0, 0, S_FALSE, true, 40000, 2.0, c.pass};
        ReportLine line;
        EXPECT_EQ(FormatRowLine(line, 7, result), c.counted);
        EXPECT_EQ(std::wstring(line.text), c.line);
    }
}

// Console text for a pipe or a file: UTF-8 of every unit, a lone surrogate as
// U+FFFD, and the text after it kept.
TEST(ConsoleTextTest, RedirectedTextIsUtf8OfEveryUnit) {
    struct Case {
        const wchar_t* text;
        std::string utf8;
    };
    const Case cases[] = {
        {L"", ""},
        {L"plain\n", "plain\n"},
        {L"zo\u00eb \u65e5\u672c \U0001F600\n", "zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80\n"},
        {L"a\xD800z -> 126\n", "a\xEF\xBF\xBDz -> 126\n"},
        {L"a\xDC00z\n", "a\xEF\xBF\xBDz\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(ConsoleUtf8(c.text), c.utf8);
    }
}

// The report goes into a pipe whose reader leaves once the writer has
// connected, so the text cannot arrive; the open itself succeeds.
TEST(ReportFileTest, TextThatDoesNotArriveIsNoWrittenReport) {
    const wchar_t pipe[] = L"\\\\.\\pipe\\pnx07-diagnostics-report-test";
    HANDLE server = CreateNamedPipeW(pipe, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 1, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    std::thread reader([server] {
        ConnectNamedPipe(server, nullptr);
        Sleep(200);
        CloseHandle(server);
    });
    bool written = WriteReportFile(pipe, std::wstring(200000, L'r'));
    reader.join();
    EXPECT_FALSE(written);
}

TEST(ReportFileTest, ReportArrivesWhole) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + L"pnx07-report-test-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    ASSERT_TRUE(WriteReportFile(path, L"a\nb\n"));
    FILE* file = _wfopen(path.c_str(), L"rb");
    ASSERT_NE(file, nullptr);
    char bytes[32] = {};
    size_t got = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    DeleteFileW(path.c_str());
    EXPECT_EQ(std::string(bytes, got), "\xEF\xBB\xBF" "a\r\nb\r\n");
}

}  // namespace
