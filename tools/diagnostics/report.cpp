// Report lines formatted into a fixed buffer, the line of each probed row, and
// the report file written by the runtime's UTF-8 text mode (BOM, LF stored as CR LF).
#include "report.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>

namespace {

constexpr int VOICE_ID_UNITS = 64;
constexpr int FIRMWARE_TAG_UNITS = 16;
const wchar_t CUT_MARK[] = L"...";
constexpr size_t CUT_MARK_UNITS = sizeof CUT_MARK / sizeof CUT_MARK[0] - 1;

void FormatLineArguments(ReportLine& line, const wchar_t* format, va_list args) {
    int units = vswprintf(line.text, LINE_UNITS, format, args);
    if (units < 0 || static_cast<size_t>(units) >= LINE_UNITS) {
        line.text[LINE_UNITS - 2] = L'\n';
        line.text[LINE_UNITS - 1] = L'\0';
    }
}

// The path in at most `room` units (when room holds the mark): its start and its
// end around the mark, never splitting a surrogate pair.
std::wstring FittedPath(const std::wstring& path, size_t room) {
    if (path.size() <= room) return path;
    size_t kept = room > CUT_MARK_UNITS ? room - CUT_MARK_UNITS : 0;
    size_t head = kept - kept / 2;
    size_t tail = kept / 2;
    if (head > 0 && IS_HIGH_SURROGATE(path[head - 1])) --head;
    if (tail > 0 && IS_LOW_SURROGATE(path[path.size() - tail])) --tail;
    return path.substr(0, head) + CUT_MARK + path.substr(path.size() - tail);
}

}  // namespace

void FormatLine(ReportLine& line, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    FormatLineArguments(line, format, args);
    va_end(args);
}

void FormatPathLine(ReportLine& line, const wchar_t* before, const std::wstring& path, const wchar_t* afterFormat,
                    ...) {
    ReportLine after;
    va_list args;
    va_start(args, afterFormat);
    FormatLineArguments(after, afterFormat, args);
    va_end(args);
    size_t fixed = wcslen(before) + wcslen(after.text);
    size_t room = fixed < LINE_UNITS - 1 ? LINE_UNITS - 1 - fixed : 0;
    FormatLine(line, L"%ls%ls%ls", before, FittedPath(path, room).c_str(), after.text);
}

void FormatResultLine(ReportLine& line, const ProbeResult& result, const wchar_t* voiceId,
                      const wchar_t* firmwareTag) {
    FormatLine(line,
               L"[%ls] %-8ls / %-4ls (%ls, %ls) : SetToken=0x%08X Format=0x%08X(%ls) Speak=0x%08X "
               L"bytes=%zu dur=%.2fs\n",
               result.pass ? L"PASS" : L"FAIL", voiceId, firmwareTag, result.entry->displayName,
               result.entry->gender, static_cast<unsigned>(result.setTokenHr),
               static_cast<unsigned>(result.formatHr), result.formatOk ? L"ok" : L"BAD",
               static_cast<unsigned>(result.speakHr), result.bytes, result.seconds);
}

bool FormatRowLine(ReportLine& line, int index, const ProbeResult& result) {
    wchar_t voiceId[VOICE_ID_UNITS] = {};
    wchar_t firmwareTag[FIRMWARE_TAG_UNITS] = {};
    // The second name is converted also when the first fails; the error is taken after both.
    int voiceUnits = MultiByteToWideChar(CP_UTF8, 0, result.entry->voiceId, -1, voiceId, VOICE_ID_UNITS);
    int tagUnits = MultiByteToWideChar(CP_UTF8, 0, result.entry->firmwareTag, -1, firmwareTag, FIRMWARE_TAG_UNITS);
    if (voiceUnits == 0 || tagUnits == 0) {
        FormatLine(line, L"[FAIL] <name conversion error for voice index %d, GetLastError=%lu>\n", index,
                   GetLastError());
        return false;
    }
    FormatResultLine(line, result, voiceId, firmwareTag);
    return result.pass;
}

void AppendLine(std::wstring& report, const ReportLine& line) { report.append(line.text); }

bool WriteReportFile(const std::wstring& path, const std::wstring& report) {
    FILE* file = _wfopen(path.c_str(), L"w, ccs=UTF-8");
    if (file == nullptr) return false;
    // A short write or a failed flush (a full disk) is no written report.
    bool written = fwrite(report.data(), sizeof(wchar_t), report.size(), file) == report.size();
    return fclose(file) == 0 && written;
}
