// ProbeVoice: one voice's check against the engine, from a fresh engine
// instance through its output format to one spoken test sentence.
#ifndef PNX07_PROBE_H
#define PNX07_PROBE_H

#include "engine_contract.h"
#include "voice_table.h"
#include <cstddef>

struct ProbeResult {
    const VoiceEntry* entry;  // the row probed
    HRESULT setTokenHr;       // SetObjectToken; 0 when never called
    HRESULT formatHr;         // GetOutputFormat; 0 when never called
    HRESULT speakHr;          // Speak, or the failing step before the token
    bool formatOk;            // PCM mono 10000 Hz 16-bit
    size_t bytes;             // audio bytes written to the site
    double seconds;           // bytes at 20000 bytes per second
    bool pass;
};

// Runs on a thread in the multithreaded apartment; keeps nothing between calls.
ProbeResult ProbeVoice(DllGetClassObjectFn getClassObject, const VoiceEntry& entry);

#endif
