// The settings store: every operation opens the key it needs, does its work and
// closes the key again, so nothing is cached between calls.
#include "settings_store.h"
#include <wchar.h>

// Maps settings to registry values under HKEY_CURRENT_USER and back. Readers report no errors: a
// missing key, a missing value or a wrong type gives the default, and a number out of range moves
// to the nearest limit. Writers pass through WriteValue and return its status for the caller to
// report. Each voice has one subkey, named by VoiceKeyName for reading, writing and deleting
// alike, and deleting that subkey is what returns the voice to its defaults.
const wchar_t PRODUCT_KEY_PATH[] = L"Software\\PhonaraPNX07";
const wchar_t VOICES_KEY_NAME[] = L"Voices";
const wchar_t VOICES_KEY_PATH[] = L"Software\\PhonaraPNX07\\Voices";
const char FIRMWARE_V20[] = "v20";
const char FIRMWARE_V18[] = "v18";

// Reading a voice and copying it to all voices both walk this table, so a field without a row here
// would be left unset by ReadVoiceSettings. The order of rows does not matter.
const VoiceValueRow VoiceValueTable[VOICE_VALUE_COUNT] = {
    {L"Inflection",       &VoiceSettings::Inflection},
    {L"HeadSize",         &VoiceSettings::HeadSize},
    {L"Breathiness",      &VoiceSettings::Breathiness},
    {L"Richness",         &VoiceSettings::Richness},
    {L"Smoothness",       &VoiceSettings::Smoothness},
    {L"Loudness",         &VoiceSettings::Loudness},
    {L"Laryngealization", &VoiceSettings::Laryngealization},
    {L"Assertiveness",    &VoiceSettings::Assertiveness},
    {L"Pitch",            &VoiceSettings::Pitch},
};

// The numbers repeat the voice slider ids of dialog_ids.h, so a change there must be made here as
// well.
const SliderValueRow SliderValueNames[VOICE_VALUE_COUNT] = {
    {1010, L"Pitch"},
    {1012, L"Inflection"},
    {1014, L"HeadSize"},
    {1016, L"Breathiness"},
    {1018, L"Richness"},
    {1020, L"Smoothness"},
    {1022, L"Loudness"},
    {1024, L"Laryngealization"},
    {1026, L"Assertiveness"},
};

// Room for a narrow text: 64 units, of which the query may fill 63, so the
// last one always stays 0.
constexpr int TEXT_UNITS = 64;
constexpr DWORD TEXT_QUERY_BYTES = (TEXT_UNITS - 1) * sizeof(wchar_t);
constexpr wchar_t VOICE_KEY_SEPARATOR = L'_';

// Null means that the id is no voice slider; OnSliderMoved relies on this to go on to the global
// sliders.
const wchar_t* ValueNameForSlider(int sliderId) {
    for (const SliderValueRow& row : SliderValueNames)
        if (row.sliderId == sliderId) return row.valueName;
    return nullptr;
}

std::wstring Widen(const char* text) {
    std::wstring wide;
    // Going through unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (const char* p = text; *p; p++) wide.push_back((wchar_t)(unsigned char)*p);
    return wide;
}

// Changing this format would orphan the settings already stored, since they are found by this name
// alone.
std::wstring VoiceKeyName(const char* voiceId, const char* firmwareTag) {
    return Widen(firmwareTag) + VOICE_KEY_SEPARATOR + Widen(voiceId);
}

std::wstring VoiceKeyPath(const char* voiceId, const char* firmwareTag) {
    return std::wstring(VOICES_KEY_PATH) + L'\\' + VoiceKeyName(voiceId, firmwareTag);
}

// Null stands for any failure, a missing key included. The caller closes a key it gets.
static HKEY OpenKey(const wchar_t* path, REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, access, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

HKEY OpenKeyForRead(const wchar_t* path) { return OpenKey(path, STORE_READ_ACCESS); }

HKEY OpenKeyForDelete(const wchar_t* path) { return OpenKey(path, STORE_DELETE_ACCESS); }

LSTATUS CreateKeyForWrite(const wchar_t* path, HKEY* key) {
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     STORE_WRITE_ACCESS, nullptr, key, nullptr);
    // Callers may rely on a null key after a failure; after success they must close it.
    if (status != ERROR_SUCCESS) *key = nullptr;
    return status;
}

// The data word starts as 0, so a REG_DWORD of fewer than four bytes reads as
// its bytes zero-extended; the size the query returns is not needed.
int32_t ReadDwordClamped(HKEY key, const wchar_t* name, int32_t def, int32_t min, int32_t max) {
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    // A value larger than four bytes makes the query fail with ERROR_MORE_DATA, so it gives the
    // default too.
    if (RegQueryValueExW(key, name, nullptr, &type, (BYTE*)&data, &size) != ERROR_SUCCESS || type != REG_DWORD)
        return def;
    // The signed view restores negative numbers: -10 is stored as 0xFFFFFFF6 and comes back as
    // -10. It also means that 0x80000000 and above clamp to the minimum, not the maximum.
    int32_t value = (int32_t)data;
    if (value > max) return max;
    if (value < min) return min;
    return value;
}

// Each UTF-16 unit gives its low byte; a stored empty text stays empty.
std::string ReadNarrowString(HKEY key, const wchar_t* name, const char* def) {
    wchar_t units[TEXT_UNITS] = {};
    DWORD type = 0;
    DWORD size = TEXT_QUERY_BYTES;
    // The size counts bytes, 63 * 2 = 126. A longer text fails the query and gives the default
    // instead of a cut-off text.
    if (RegQueryValueExW(key, name, nullptr, &type, (BYTE*)units, &size) != ERROR_SUCCESS || type != REG_SZ)
        return def;
    std::string text;
    for (int i = 0; i < TEXT_UNITS - 1 && units[i] != 0; i++) text.push_back((char)(units[i] & 0xFF));
    return text;
}

GlobalSettings ReadGlobalSettings() {
    // These are the results when the product key does not exist yet, so they must match the
    // defaults passed to the reads below.
    GlobalSettings s = {RATE_DEFAULT, VOLUME_DEFAULT, BOOST_DEFAULT, APP_CONTROL_DEFAULT != 0, FIRMWARE_V20};
    HKEY key = OpenKeyForRead(PRODUCT_KEY_PATH);
    if (!key) return s;
    s.RatePercent = ReadDwordClamped(key, L"RatePercent", RATE_DEFAULT, RATE_MIN, RATE_MAX);
    s.VolumeDB = ReadDwordClamped(key, L"VolumeDB", VOLUME_DEFAULT, VOLUME_MIN, VOLUME_MAX);
    s.RateBoost = ReadDwordClamped(key, L"RateBoost", BOOST_DEFAULT, BOOST_MIN, BOOST_MAX);
    s.AppControl = ReadDwordClamped(key, L"AppControl", APP_CONTROL_DEFAULT, FLAG_MIN, FLAG_MAX) != 0;
    s.DefaultFirmware = ReadNarrowString(key, L"DefaultFirmware", FIRMWARE_V20);
    // Narrows the text to the two known tags, so callers need no third case. The match is exact:
    // "V18" or an empty text becomes v20.
    if (s.DefaultFirmware != FIRMWARE_V20 && s.DefaultFirmware != FIRMWARE_V18) s.DefaultFirmware = FIRMWARE_V20;
    RegCloseKey(key);
    return s;
}

VoiceSettings ReadVoiceSettings(const char* voiceId, const char* firmwareTag) {
    VoiceSettings s;
    HKEY key = OpenKeyForRead(VoiceKeyPath(voiceId, firmwareTag).c_str());
    // Runs even without a key, so every field is set. In a key that holds only some values, the
    // others get the default one by one.
    for (const VoiceValueRow& row : VoiceValueTable)
        s.*row.field = key ? ReadDwordClamped(key, row.name, VOICE_VALUE_DEFAULT, VOICE_VALUE_MIN, VOICE_VALUE_MAX)
                           : VOICE_VALUE_DEFAULT;
    if (key) RegCloseKey(key);
    return s;
}

// One value, in a key created (with every missing key above it) or opened for
// this write alone.
static LSTATUS WriteValue(const wchar_t* keyPath, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key;
    LSTATUS status = CreateKeyForWrite(keyPath, &key);
    if (status != ERROR_SUCCESS) return status;
    status = RegSetValueExW(key, name, 0, type, (const BYTE*)data, size);
    RegCloseKey(key);
    return status;
}

LSTATUS WriteDword(const wchar_t* keyPath, const wchar_t* name, int32_t value) {
    DWORD data = (DWORD)value;
    return WriteValue(keyPath, name, REG_DWORD, &data, sizeof data);
}

LSTATUS WriteGlobalDword(const wchar_t* name, int32_t value) { return WriteDword(PRODUCT_KEY_PATH, name, value); }

// Stored with its terminating NUL.
LSTATUS WriteGlobalText(const wchar_t* name, const wchar_t* text) {
    // The size is in bytes and includes the NUL: "v18" gives (3 + 1) * 2 = 8.
    return WriteValue(PRODUCT_KEY_PATH, name, REG_SZ, text, (DWORD)((wcslen(text) + 1) * sizeof(wchar_t)));
}

LSTATUS WriteVoiceValueForSlider(const char* voiceId, const char* firmwareTag, int sliderId, int32_t value) {
    const wchar_t* name = ValueNameForSlider(sliderId);
    // Checked before anything is opened, so an unknown slider creates no key.
    if (!name) return ERROR_INVALID_PARAMETER;
    return WriteDword(VoiceKeyPath(voiceId, firmwareTag).c_str(), name, value);
}

void DeleteVoiceKey(const char* voiceId, const char* firmwareTag) {
    HKEY voices = OpenKeyForDelete(VOICES_KEY_PATH);
    if (!voices) return;
    // Removes the key with all its values in one call. A voice that has no key is already at its
    // defaults, so the result is not looked at.
    RegDeleteKeyW(voices, VoiceKeyName(voiceId, firmwareTag).c_str());
    RegCloseKey(voices);
}
