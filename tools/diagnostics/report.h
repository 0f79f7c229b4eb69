// The report text: bounded line formatting, the result line of one voice, and
// the report file (UTF-8 with a byte-order mark and CR LF line ends).
#ifndef PNX07_REPORT_H
#define PNX07_REPORT_H

#include "probe.h"
#include <cstddef>
#include <string>

constexpr size_t LINE_UNITS = 1024;

// One formatted line. A line that does not fit is cut to LINE_UNITS - 2 units
// and ended with a line feed, so the report keeps its shape.
struct ReportLine {
    wchar_t text[LINE_UNITS];
};

void FormatLine(ReportLine& line, const wchar_t* format, ...);

// A line of fixed text around one path: the text before the path, the path,
// then the text after it formatted from its arguments. A path that does not
// fit keeps its start and end around "...", so the fixed text and the numbers
// after the path stay whole.
void FormatPathLine(ReportLine& line, const wchar_t* before, const std::wstring& path, const wchar_t* afterFormat,
                    ...);

// "[PASS] silas    / v20  (Steady Silas, Male) : SetToken=... dur=1.23s\n"
void FormatResultLine(ReportLine& line, const ProbeResult& result, const wchar_t* voiceId,
                      const wchar_t* firmwareTag);

// The line of one probed row, with its index in the table: the result line,
// or the conversion-error line when its names do not fit their buffers. True
// when the row counts as passed.
bool FormatRowLine(ReportLine& line, int index, const ProbeResult& result);

// Appends the line up to its terminator.
void AppendLine(std::wstring& report, const ReportLine& line);

// Creates or empties the file and writes the text; false when it does not
// open or the text does not reach it whole.
bool WriteReportFile(const std::wstring& path, const std::wstring& report);

#endif
