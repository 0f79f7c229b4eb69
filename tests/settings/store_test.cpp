// The settings store against wine's registry: defaults, types, clamps, text
// rules, writes that create the whole key path and deletions.
#include <winternl.h>
#include "registry_fixture.h"
#include "settings_store.h"

using namespace settings_test;

namespace {

// Checks the settings store by setting up registry values with the fixture's helpers, calling the
// store's readers, writers and deleters, and looking at the result through the helpers again. The
// table tests delete the product key before each row, so a row sees just the one value it stored.
// Several tests rely on a registry without the product key at their start, because they check that
// reading, refusing or deleting leaves it absent. The last test looks at the key handles
// themselves, comparing the rights they hold with exact masks.
class Store : public RegistryTest {};

// The firmware tag comes first and is part of the key name, so one voice has separate settings
// under v20 and v18.
TEST_F(Store, KeyNamesJoinTagAndVoice) {
    EXPECT_EQ(Widen("silas"), L"silas");
    EXPECT_EQ(VoiceKeyName("silas", "v20"), L"v20_silas");
    EXPECT_EQ(VoiceKeyName("silas", "v18"), L"v18_silas");
    EXPECT_EQ(VoiceKeyPath("silas", "v20"), L"Software\\PhonaraPNX07\\Voices\\v20_silas");
}

// These defaults are also what the later tables expect when a stored value is refused: 100 for
// RatePercent, v20 for DefaultFirmware.
TEST_F(Store, GlobalDefaultsWithoutProductKey) {
    GlobalSettings g = ReadGlobalSettings();
    EXPECT_EQ(g.RatePercent, 100);
    EXPECT_EQ(g.VolumeDB, 0);
    EXPECT_EQ(g.RateBoost, 0);
    EXPECT_TRUE(g.AppControl);
    EXPECT_EQ(g.DefaultFirmware, "v20");
}

// One stored global number and what ReadGlobalSettings makes of it.
struct NumberCase {
    const wchar_t* name;
    DWORD type;
    // Raw bytes rather than a number, so that a row can store a size that does not fit its type.
    std::vector<BYTE> bytes;
    int32_t expected;  // AppControl as 0 or 1
};

// A name that matches none of the three comparisons is taken as AppControl, so a new number in the
// table needs its own branch here.
int32_t Field(const GlobalSettings& g, const wchar_t* name) {
    std::wstring n = name;
    if (n == L"RatePercent") return g.RatePercent;
    if (n == L"VolumeDB") return g.VolumeDB;
    if (n == L"RateBoost") return g.RateBoost;
    return g.AppControl ? 1 : 0;
}

TEST_F(Store, GlobalNumbersAreTypedAndClamped) {
    const std::vector<BYTE> text150 = TextBytes(L"150");
    // A wrong type or too many bytes gives the default, while a number out of range moves to the
    // nearer limit: RatePercent 10 becomes 25 and 1000 becomes 400. AppControl follows the same
    // pattern with 0 and 1, so 7 reads as on but -1 as off.
    const NumberCase cases[] = {
        {L"RatePercent", REG_DWORD, Le32(150), 150},
        {L"RatePercent", REG_DWORD, Le32(10), 25},
        {L"RatePercent", REG_DWORD, Le32(1000), 400},
        {L"RatePercent", REG_SZ, text150, 100},
        {L"RatePercent", REG_DWORD_BIG_ENDIAN, Le32(150), 100},
        {L"RatePercent", REG_QWORD, {150, 0, 0, 0, 0, 0, 0, 0}, 100},
        {L"RatePercent", REG_BINARY, Le32(150), 100},
        {L"RatePercent", REG_DWORD, {0x2C, 0x01}, 300},  // two bytes, zero-extended
        {L"RatePercent", REG_DWORD, {150, 0, 0, 0, 0, 0, 0, 0}, 100},  // more than four bytes
        {L"VolumeDB", REG_DWORD, Le32((uint32_t)-256), -40},
        {L"VolumeDB", REG_DWORD, Le32((uint32_t)-7), -7},
        {L"VolumeDB", REG_DWORD, Le32(13), 12},
        {L"RateBoost", REG_DWORD, Le32(0xFFFFFFFF), 0},  // signed: -1, not above 200
        {L"RateBoost", REG_DWORD, Le32(201), 200},
        {L"AppControl", REG_DWORD, Le32(7), 1},
        {L"AppControl", REG_DWORD, Le32((uint32_t)-1), 0},
        {L"AppControl", REG_DWORD, Le32(0), 0},
        {L"AppControl", REG_SZ, text150, 1},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " type " << c.type << " size " << c.bytes.size());
        // Without this, a row that expects the default could read the value of the row before it.
        DeleteTree(HKEY_CURRENT_USER, PRODUCT);
        SetRaw(PRODUCT, c.name, c.type, c.bytes.data(), (DWORD)c.bytes.size());
        EXPECT_EQ(Field(ReadGlobalSettings(), c.name), c.expected);
    }
}

struct FirmwareCase {
    std::wstring stored;
    DWORD type;
    const char* expected;
};

TEST_F(Store, DefaultFirmwareKeepsOnlyTheTwoTags) {
    // The match is exact, so a capital letter or a trailing blank falls back to v20. In the last
    // row the low bytes 0x76, 0x31 and 0x38 spell "v18", and the high bytes are dropped before the
    // comparison.
    const FirmwareCase cases[] = {
        {L"v18", REG_SZ, "v18"},
        {L"v20", REG_SZ, "v20"},
        {L"V18", REG_SZ, "v20"},
        {L"v18 ", REG_SZ, "v20"},
        {L"", REG_SZ, "v20"},
        {L"v1", REG_SZ, "v20"},
        {L"v18", REG_EXPAND_SZ, "v20"},
        {L"v18", REG_MULTI_SZ, "v20"},
        {std::wstring(L"v18") + std::wstring(60, L'x'), REG_SZ, "v20"},  // 63 characters
        {std::wstring{wchar_t(0x4176), wchar_t(0x4231), wchar_t(0x4338)}, REG_SZ, "v18"},  // only low bytes count
    };
    for (const FirmwareCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.stored.size() << " type " << c.type);
        DeleteTree(HKEY_CURRENT_USER, PRODUCT);
        SetText(PRODUCT, L"DefaultFirmware", c.stored, c.type);
        EXPECT_EQ(ReadGlobalSettings().DefaultFirmware, c.expected);
    }
}

TEST_F(Store, NarrowStringHoldsAtMost62Characters) {
    // The two lengths sit on either side of the limit. One character too many gives the default,
    // not a shortened text.
    const std::wstring text62(62, L'a'), text63(63, L'b');
    SetText(PRODUCT, L"Fits", text62);
    SetText(PRODUCT, L"TooLong", text63);
    // An empty text that is present is a value of its own and reads back as "", unlike a missing
    // one, which gives the default.
    SetText(PRODUCT, L"Empty", L"");
    SetRaw(PRODUCT, L"Number", REG_DWORD, Le32(1).data(), 4);
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, PRODUCT, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(ReadNarrowString(key, L"Fits", "def"), std::string(62, 'a'));
    EXPECT_EQ(ReadNarrowString(key, L"TooLong", "def"), "def");
    EXPECT_EQ(ReadNarrowString(key, L"Empty", "def"), "");
    EXPECT_EQ(ReadNarrowString(key, L"Number", "def"), "def");
    EXPECT_EQ(ReadNarrowString(key, L"Missing", "def"), "def");
    EXPECT_EQ(ReadDwordClamped(key, L"Missing", -3, -5, 5), -3);
    RegCloseKey(key);
}

TEST_F(Store, VoiceValuesDefaultAndClampEachOnItsOwn) {
    VoiceSettings none = ReadVoiceSettings("silas", "v20");
    // Going through the table's member pointers checks a newly added row without a change here.
    for (const VoiceValueRow& row : VoiceValueTable) EXPECT_EQ(none.*row.field, 50) << row.name;

    const std::wstring path = VoicePath(L"v18_silas");
    SetDword(path, L"Pitch", 101);
    SetDword(path, L"Inflection", -5);
    SetDword(path, L"Richness", 33);
    // 40 lies within the range, so reading back 50 shows that the type was refused, not that the
    // number was clamped.
    const uint64_t wide = 40;
    SetRaw(path, L"HeadSize", REG_QWORD, &wide, sizeof wide);
    VoiceSettings s = ReadVoiceSettings("silas", "v18");
    EXPECT_EQ(s.Pitch, 100);
    EXPECT_EQ(s.Inflection, 0);
    EXPECT_EQ(s.HeadSize, 50);
    EXPECT_EQ(s.Richness, 33);
    EXPECT_EQ(s.Breathiness, 50);
    // The other firmware's key of the same voice is independent.
    EXPECT_EQ(ReadVoiceSettings("silas", "v20").Pitch, 50);
}

TEST_F(Store, WriteCreatesTheWholeKeyPath) {
    // If the product key already existed, the write below would not prove that the missing parents
    // are created.
    ASSERT_FALSE(KeyExists(PRODUCT));
    EXPECT_EQ(WriteDword(VoicePath(L"v20_greta").c_str(), L"Loudness", -12), ERROR_SUCCESS);
    RawValue v = GetRaw(VoicePath(L"v20_greta"), L"Loudness");
    ASSERT_TRUE(v.present);
    EXPECT_EQ(v.type, (DWORD)REG_DWORD);
    // A negative number is stored as its 32-bit pattern: -12 is 0xFFFFFFF4, so the bytes are F4 FF
    // FF FF.
    EXPECT_EQ(v.bytes, Le32((uint32_t)-12));

    EXPECT_EQ(WriteGlobalDword(L"VolumeDB", -40), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(PRODUCT, L"VolumeDB"), -40);
    EXPECT_EQ(ReadGlobalSettings().VolumeDB, -40);

    EXPECT_EQ(WriteGlobalText(L"DefaultFirmware", L"v18"), ERROR_SUCCESS);
    RawValue text = GetRaw(PRODUCT, L"DefaultFirmware");
    EXPECT_EQ(text.type, (DWORD)REG_SZ);
    EXPECT_EQ(text.bytes, TextBytes(L"v18"));
}

// A write to a key whose own access refuses it gives the registry's reason
// and changes nothing.
TEST_F(Store, RefusedWritesGiveTheReason) {
    SetDword(VoicePath(L"v20_silas"), L"Pitch", 40);
    SetDword(VoicePath(L"v20_cora"), L"Pitch", 45);
    DenyWrites(VoicePath(L"v20_silas"));
    // Starts as a valid handle so that the null check below proves the failed call cleared it.
    HKEY key = HKEY_CURRENT_USER;
    EXPECT_EQ(CreateKeyForWrite(VoicePath(L"v20_silas").c_str(), &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(WriteDword(VoicePath(L"v20_silas").c_str(), L"Pitch", 70), ERROR_ACCESS_DENIED);
    EXPECT_EQ(WriteVoiceValueForSlider("silas", "v20", 1012, 70), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetDword(VoicePath(L"v20_silas"), L"Pitch"), 40);
    // Slider 1012 belongs to a value other than Pitch, so a write that slipped through would raise
    // this count to 2.
    EXPECT_EQ(CountValues(VoicePath(L"v20_silas")), 1);

    // Another voice's key is not locked with it.
    EXPECT_EQ(WriteDword(VoicePath(L"v20_cora").c_str(), L"Pitch", 70), ERROR_SUCCESS);
    EXPECT_EQ(GetDword(VoicePath(L"v20_cora"), L"Pitch"), 70);

    // Locked last, after the voice checks are done. The product key exists here merely as the
    // parent of the voice keys, which is why it holds no values.
    DenyWrites(PRODUCT);
    EXPECT_EQ(WriteGlobalDword(L"RatePercent", 200), ERROR_ACCESS_DENIED);
    EXPECT_EQ(WriteGlobalText(L"DefaultFirmware", L"v18"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CountValues(PRODUCT), 0);
}

TEST_F(Store, SliderWritesOnlyForVoiceSliders) {
    // Neither a global slider (1030) nor a value label (1011) has a voice value. The refusal must
    // come before any key is created, as the check below shows.
    EXPECT_EQ(WriteVoiceValueForSlider("silas", "v20", 1030, 70), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WriteVoiceValueForSlider("silas", "v20", 1011, 70), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(KeyExists(PRODUCT));
    for (const SliderValueRow& row : SliderValueNames) {
        // The value is derived from the id, 1010 giving 10 and 1026 giving 26, so the two reads at
        // the end can tell which slider filled which field.
        EXPECT_EQ(WriteVoiceValueForSlider("edna", "v18", row.sliderId, row.sliderId - 1000), ERROR_SUCCESS);
        EXPECT_EQ(GetDword(VoicePath(L"v18_edna"), row.valueName), row.sliderId - 1000);
    }
    EXPECT_EQ(ReadVoiceSettings("edna", "v18").Pitch, 10);
    EXPECT_EQ(ReadVoiceSettings("edna", "v18").Assertiveness, 26);
}

TEST_F(Store, DeleteVoiceKeyRemovesOnlyThatVoice) {
    DeleteVoiceKey("silas", "v20");  // no voices key: nothing happens
    EXPECT_FALSE(KeyExists(PRODUCT));

    // The neighbours that must survive: the same voice under the other tag, a key with an
    // unrelated name and a value in the product key itself.
    SetDword(VoicePath(L"v20_silas"), L"Pitch", 10);
    SetDword(VoicePath(L"v18_silas"), L"Pitch", 20);
    SetDword(VoicePath(L"custom"), L"Pitch", 30);
    SetDword(PRODUCT, L"RatePercent", 200);
    DeleteVoiceKey("cora", "v20");  // missing voice key: nothing happens
    DeleteVoiceKey("silas", "v20");
    EXPECT_FALSE(KeyExists(VoicePath(L"v20_silas")));
    EXPECT_EQ(GetDword(VoicePath(L"v18_silas"), L"Pitch"), 20);
    EXPECT_EQ(GetDword(VoicePath(L"custom"), L"Pitch"), 30);
    EXPECT_EQ(GetDword(PRODUCT, L"RatePercent"), 200);
}

// The rights that a key handle of the store really holds.
ACCESS_MASK GrantedAccess(HKEY key) {
    PUBLIC_OBJECT_BASIC_INFORMATION info = {};
    // A failed query returns 0, which equals none of the expected masks, so it fails the test
    // instead of passing unnoticed.
    if (NtQueryObject(key, ObjectBasicInformation, &info, sizeof info, nullptr) != 0) return 0;
    return info.GrantedAccess;
}

// Gives the write opener the same signature as the other two, so that all three fit the table's
// function pointer, with failure as a null handle.
HKEY CreatedForWrite(const wchar_t* path) {
    HKEY key;
    return CreateKeyForWrite(path, &key) == ERROR_SUCCESS ? key : nullptr;
}

TEST_F(Store, KeysAreOpenedWithTheirOwnRights) {
    // Creates the voices key first, since two of the three openers return null for a missing key.
    SetDword(VoicePath(L"v20_silas"), L"Pitch", 1);
    const struct {
        HKEY (*open)(const wchar_t* path);
        ACCESS_MASK access;
    } cases[] = {{OpenKeyForRead, 0x20019}, {CreatedForWrite, 0x2}, {OpenKeyForDelete, 0x10002}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.access);
        HKEY key = c.open(VOICES);
        ASSERT_NE(key, nullptr);
        // Compared for equality, so an opener that asks for more rights than listed fails as well.
        EXPECT_EQ(GrantedAccess(key), c.access);
        RegCloseKey(key);
    }
    // Only writing creates a missing key.
    EXPECT_EQ(OpenKeyForRead(VoicePath(L"v18_cora").c_str()), nullptr);
    EXPECT_EQ(OpenKeyForDelete(VoicePath(L"v18_cora").c_str()), nullptr);
    EXPECT_FALSE(KeyExists(VoicePath(L"v18_cora")));
}

}  // namespace
