// The 18 voice and firmware pairs that the diagnostics tool and the settings
// dialog work with; a row's index is the voice's number in both tools.
#ifndef PNX07_VOICE_TABLE_H
#define PNX07_VOICE_TABLE_H

// One voice of one firmware. The 8-bit fields hold 7-bit ASCII only, so that
// widening them byte by byte and converting them from UTF-8 give the same text.
struct VoiceEntry {
    const char* voiceId;            // lower-case identifier, e.g. "silas"
    const char* firmwareVoiceCode;  // "n" and the first letter of voiceId
    const wchar_t* displayName;     // the name people see
    const wchar_t* gender;          // L"Male" or L"Female"
    const char* firmwareTag;        // "v20" or "v18"
};

constexpr int VOICE_COUNT = 18;

// Ten voices of firmware "v20", then eight of firmware "v18".
extern const VoiceEntry VoiceTable[VOICE_COUNT];

#endif
