// The stand-in engine's misbehaviour switch for tests: PNX07_STANDIN_FAULT
// holds comma-separated modes, each for every voice or, as "mode@v18_cora",
// for one voice (firmware tag, underscore, voice identifier).
#ifndef PNX07_STANDIN_FAULT_H
#define PNX07_STANDIN_FAULT_H

#include <string>

enum StandinFault {
    FAULT_SET_TOKEN = 1 << 0,    // "settoken": SetObjectToken fails
    FAULT_FORMAT = 1 << 1,       // "format": the output format names 22050 Hz
    FAULT_SPEAK_FAIL = 1 << 2,   // "speakfail": Speak fails before writing
    FAULT_SPEAK_EMPTY = 1 << 3,  // "speakempty": Speak succeeds, writes nothing
    FAULT_SPEAK_FALSE = 1 << 4,  // "speakfalse": Speak writes its audio, returns S_FALSE
    FAULT_FIXED_AUDIO = 1 << 5,  // "fixed": Speak writes a fixed second of audio, no core
    FAULT_CRASH = 1 << 6,        // "crash": Speak ends the process at once, exit code STANDIN_CRASH_EXIT_CODE
};

// The exit code of a "crash", that of an access violation.
constexpr unsigned STANDIN_CRASH_EXIT_CODE = 0xC0000005;

// Stores the faults that apply to the voice named by its key ("v20_silas").
// False, with a message on standard error, when the variable holds a mode or
// a voice that the stand-in does not know, or is too long to read whole: a
// typo must not pass for a run without faults.
bool StandinFaultsFor(const std::wstring& voiceKey, unsigned& faults);

#endif
