// Parses PNX07_STANDIN_FAULT into the fault bits of one voice.
#include "standin_fault.h"
#include "voice_table.h"

#include <windows.h>
#include <cstdio>

namespace {

// Turns the environment variable's comma-separated list into one voice's fault bits.
// StandinFaultsFor cuts out each item and hands it to AddFaultOfItem, which looks the mode up in
// the table, checks any voice after the "@", and ORs the bit in. The first item refused stops the
// parse with a message and false. Bits from earlier items then stay in the output, so it is
// meaningful only when the result is true.
struct FaultName {
    const wchar_t* name;
    unsigned fault;
};

const FaultName FAULT_NAMES[] = {
    {L"settoken", FAULT_SET_TOKEN},     {L"format", FAULT_FORMAT},
    {L"speakfail", FAULT_SPEAK_FAIL},   {L"speakempty", FAULT_SPEAK_EMPTY},
    {L"speakfalse", FAULT_SPEAK_FALSE}, {L"fixed", FAULT_FIXED_AUDIO},
    {L"crash", FAULT_CRASH},
};

const wchar_t FAULT_VARIABLE[] = L"PNX07_STANDIN_FAULT";
constexpr DWORD FAULT_VALUE_UNITS = 1024;

bool IsVoiceKey(const std::wstring& key) {
    for (const VoiceEntry& entry : VoiceTable) {
        std::string name = std::string(entry.firmwareTag) + "_" + entry.voiceId;
        if (key == std::wstring(name.begin(), name.end())) return true;
    }
    return false;
}

bool Refuse(const wchar_t* what, const std::wstring& item, const wchar_t* value) {
    fwprintf(stderr, L"stand-in engine: %ls \"%ls\" in %ls=\"%ls\"\n", what, item.c_str(), FAULT_VARIABLE, value);
    fflush(stderr);
    return false;
}

// Adds the item's fault when it applies to the voice; false for an item that names
// an unknown mode or voice.
bool AddFaultOfItem(const std::wstring& item, const std::wstring& voiceKey, const wchar_t* value,
                    unsigned& faults) {
    size_t at = item.find(L'@');
    // Without an "@", at is npos and substr takes the whole item as the mode.
    std::wstring mode = item.substr(0, at);
    unsigned fault = 0;
    for (const FaultName& known : FAULT_NAMES) {
        if (mode == known.name) fault = known.fault;
    }
    // Zero means "not found", so every table entry needs a nonzero bit. An empty item also ends
    // here: "crash," is refused for the empty text after its comma.
    if (fault == 0) return Refuse(L"unknown mode", mode, value);
    if (at == std::wstring::npos) {
        faults |= fault;
        return true;
    }
    std::wstring key = item.substr(at + 1);
    // Checked before the comparison, so a misspelt voice is refused whichever voice is being asked
    // about.
    if (!IsVoiceKey(key)) return Refuse(L"unknown voice", key, value);
    if (key == voiceKey) faults |= fault;
    return true;
}

}  // namespace

bool StandinFaultsFor(const std::wstring& voiceKey, unsigned& faults) {
    faults = 0;
    wchar_t value[FAULT_VALUE_UNITS] = {};
    DWORD length = GetEnvironmentVariableW(FAULT_VARIABLE, value, FAULT_VALUE_UNITS);
    if (length == 0) return true;
    // On success the length excludes the terminator, so at most 1023; when the buffer is too small
    // it is the size needed, terminator included, hence the "- 1" below.
    if (length >= FAULT_VALUE_UNITS) {
        fwprintf(stderr, L"stand-in engine: %ls is %lu units long, more than the %lu it reads\n", FAULT_VARIABLE,
                 length - 1, FAULT_VALUE_UNITS - 1);
        fflush(stderr);
        return false;
    }
    std::wstring list(value);
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(L',', start);
        if (comma == std::wstring::npos) comma = list.size();
        if (!AddFaultOfItem(list.substr(start, comma - start), voiceKey, value, faults)) return false;
        start = comma + 1;
    }
    return true;
}
