// Parses PNX07_STANDIN_FAULT into the fault bits of one voice.
#include "standin_fault.h"

#include <windows.h>
#include <cwchar>

namespace {

struct FaultName {
    const wchar_t* name;
    unsigned fault;
};

const FaultName FAULT_NAMES[] = {
    {L"settoken", FAULT_SET_TOKEN},     {L"format", FAULT_FORMAT},
    {L"speakfail", FAULT_SPEAK_FAIL},   {L"speakempty", FAULT_SPEAK_EMPTY},
    {L"speakfalse", FAULT_SPEAK_FALSE}, {L"fixed", FAULT_FIXED_AUDIO},
};

constexpr DWORD FAULT_VALUE_UNITS = 1024;

unsigned FaultOfItem(const std::wstring& item, const std::wstring& voiceKey) {
    size_t at = item.find(L'@');
    std::wstring mode = item.substr(0, at);
    if (at != std::wstring::npos && item.substr(at + 1) != voiceKey) return 0;
    for (const FaultName& known : FAULT_NAMES) {
        if (mode == known.name) return known.fault;
    }
    return 0;
}

}  // namespace

unsigned StandinFaultsFor(const std::wstring& voiceKey) {
    wchar_t value[FAULT_VALUE_UNITS] = {};
    DWORD length = GetEnvironmentVariableW(L"PNX07_STANDIN_FAULT", value, FAULT_VALUE_UNITS);
    if (length == 0 || length >= FAULT_VALUE_UNITS) return 0;
    unsigned faults = 0;
    std::wstring list(value);
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(L',', start);
        if (comma == std::wstring::npos) comma = list.size();
        faults |= FaultOfItem(list.substr(start, comma - start), voiceKey);
        start = comma + 1;
    }
    return faults;
}
