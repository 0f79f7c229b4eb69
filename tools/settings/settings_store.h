// The settings store: the registry schema of the voice settings (global values
// and one key per voice) and the operations that read, write and delete them.
#ifndef PNX07_SETTINGS_STORE_H
#define PNX07_SETTINGS_STORE_H

#include <windows.h>
#include <stdint.h>
#include <string>

// Keys below HKEY_CURRENT_USER.
extern const wchar_t PRODUCT_KEY_PATH[];  // Software\PhonaraPNX07
extern const wchar_t VOICES_KEY_NAME[];   // Voices, the subkey of the product key
extern const wchar_t VOICES_KEY_PATH[];   // Software\PhonaraPNX07\Voices

// Access rights: reads, writes (create or open) and deletions.
constexpr REGSAM STORE_READ_ACCESS = KEY_READ;
constexpr REGSAM STORE_WRITE_ACCESS = KEY_SET_VALUE;
constexpr REGSAM STORE_DELETE_ACCESS = DELETE | KEY_SET_VALUE;

// Ranges and defaults of the global values.
constexpr int32_t RATE_DEFAULT = 100, RATE_MIN = 25, RATE_MAX = 400;
constexpr int32_t VOLUME_DEFAULT = 0, VOLUME_MIN = -40, VOLUME_MAX = 12;
constexpr int32_t BOOST_DEFAULT = 0, BOOST_MIN = 0, BOOST_MAX = 200;
constexpr int32_t FLAG_MIN = 0, FLAG_MAX = 1;
constexpr int32_t APP_CONTROL_DEFAULT = 1;
constexpr int32_t APPLY_TO_ALL_DEFAULT = 0;
extern const char FIRMWARE_V20[];  // "v20", also the default firmware
extern const char FIRMWARE_V18[];  // "v18"

// Every per-voice value shares one default and range.
constexpr int32_t VOICE_VALUE_DEFAULT = 50, VOICE_VALUE_MIN = 0, VOICE_VALUE_MAX = 100;
constexpr int VOICE_VALUE_COUNT = 9;

struct GlobalSettings {
    int32_t RatePercent;
    int32_t VolumeDB;
    int32_t RateBoost;
    bool AppControl;
    std::string DefaultFirmware;
};

struct VoiceSettings {
    int32_t Inflection;
    int32_t HeadSize;
    int32_t Breathiness;
    int32_t Richness;
    int32_t Smoothness;
    int32_t Loudness;
    int32_t Laryngealization;
    int32_t Assertiveness;
    int32_t Pitch;
};

// A per-voice value name and the record field that it fills, in record order.
struct VoiceValueRow {
    const wchar_t* name;
    int32_t VoiceSettings::*field;
};
extern const VoiceValueRow VoiceValueTable[VOICE_VALUE_COUNT];

// A voice slider and the per-voice value that it edits, in slider order.
struct SliderValueRow {
    int sliderId;
    const wchar_t* valueName;
};
extern const SliderValueRow SliderValueNames[VOICE_VALUE_COUNT];

// The value name that a voice slider edits, or null for any other id.
const wchar_t* ValueNameForSlider(int sliderId);

std::wstring Widen(const char* text);
std::wstring VoiceKeyName(const char* voiceId, const char* firmwareTag);
std::wstring VoiceKeyPath(const char* voiceId, const char* firmwareTag);

// Key access below HKEY_CURRENT_USER with the store's rights; the openers give
// null when the key cannot be reached, and the creator gives the registry's
// status with a null key. The caller closes what it gets.
HKEY OpenKeyForRead(const wchar_t* path);
LSTATUS CreateKeyForWrite(const wchar_t* path, HKEY* key);
HKEY OpenKeyForDelete(const wchar_t* path);

int32_t ReadDwordClamped(HKEY key, const wchar_t* name, int32_t def, int32_t min, int32_t max);
std::string ReadNarrowString(HKEY key, const wchar_t* name, const char* def);
GlobalSettings ReadGlobalSettings();
VoiceSettings ReadVoiceSettings(const char* voiceId, const char* firmwareTag);

// The writers give ERROR_SUCCESS when the value was stored, else the registry's
// status (ERROR_INVALID_PARAMETER for an id that is no voice slider).
LSTATUS WriteGlobalDword(const wchar_t* name, int32_t value);
LSTATUS WriteGlobalText(const wchar_t* name, const wchar_t* text);
LSTATUS WriteDword(const wchar_t* keyPath, const wchar_t* name, int32_t value);
LSTATUS WriteVoiceValueForSlider(const char* voiceId, const char* firmwareTag, int sliderId, int32_t value);
void DeleteVoiceKey(const char* voiceId, const char* firmwareTag);

#endif
