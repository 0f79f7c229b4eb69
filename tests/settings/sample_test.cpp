// The sample player under wine: token names, the message when no voice token
// is installed, and the kept voice object across presses.
#include "class_factory.h"
#include "dialog_fixture.h"
#include "fake_voice.h"
#include "settings_store.h"
#include "voice_table.h"

using namespace settings_test;

namespace {

const wchar_t TOKENS[] = L"Software\\Microsoft\\Speech\\Voices\\Tokens";
const wchar_t ENGINE_CLASS[] = L"{5A1C7E39-2B64-4F0D-9C83-71E2D4B6A05F}";
const wchar_t NOT_INSTALLED[] = L"Play sample requires the voices to be installed.";

// Registers (and on destruction removes) the engine's voice token of a row in
// the local machine's hive, as the engine's installer would.
class InstalledToken {
public:
    explicit InstalledToken(int row) : path_(std::wstring(TOKENS) + L"\\" + VoiceTokenName(row)) {
        HKEY key;
        ok_ = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr) == ERROR_SUCCESS;
        if (!ok_) return;
        std::wstring name = VoiceTable[row].displayName;
        RegSetValueExW(key, nullptr, 0, REG_SZ, (const BYTE*)name.c_str(), (DWORD)(name.size() + 1) * 2);
        RegSetValueExW(key, L"CLSID", 0, REG_SZ, (const BYTE*)ENGINE_CLASS, sizeof ENGINE_CLASS);
        HKEY attributes;
        if (RegCreateKeyExW(key, L"Attributes", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &attributes, nullptr) ==
            ERROR_SUCCESS) {
            std::wstring voice = Widen(VoiceTable[row].voiceId), firmware = Widen(VoiceTable[row].firmwareTag);
            RegSetValueExW(attributes, L"PnxVoice", 0, REG_SZ, (const BYTE*)voice.c_str(),
                           (DWORD)(voice.size() + 1) * 2);
            RegSetValueExW(attributes, L"PnxFirmware", 0, REG_SZ, (const BYTE*)firmware.c_str(),
                           (DWORD)(firmware.size() + 1) * 2);
            RegCloseKey(attributes);
        }
        RegCloseKey(key);
    }
    ~InstalledToken() { DeleteTree(HKEY_LOCAL_MACHINE, path_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::wstring path_;
    bool ok_ = false;
};

class Sample : public DialogTest {};

TEST(SampleNames, TokenNamesFollowTheRow) {
    EXPECT_EQ(VoiceTokenName(0), L"Phonara_PNX07_v20_silas");
    EXPECT_EQ(VoiceTokenName(10), L"Phonara_PNX07_v18_silas");
    EXPECT_EQ(VoiceTokenName(17), L"Phonara_PNX07_v18_tobias");
}

TEST_F(Sample, WithoutTokensEveryPressShowsTheMessage) {
    MessageBoxAnswerer boxes;
    Open();
    Click(1042);
    Click(1042);
    ASSERT_EQ(boxes.seen.size(), 2u);
    for (const SeenMessageBox& box : boxes.seen) {
        EXPECT_EQ(box.owner, dialog);
        EXPECT_EQ(box.caption, L"Phonara PNX-07 Configuration");
        EXPECT_EQ(box.text, NOT_INSTALLED);
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
        EXPECT_EQ(box.icon, LoadIconW(nullptr, IDI_INFORMATION));
    }
    EXPECT_FALSE(KeyExists(PRODUCT));
}

// Wine creates its voice object, so the first press keeps it; without tokens
// every press ends in the message, and later presses reuse the same object.
TEST_F(Sample, WineVoiceIsCreatedOnceAndKept) {
    MessageBoxAnswerer boxes;
    Open();
    ASSERT_EQ(sampleVoice, nullptr);
    Click(1042);
    ISpVoice* kept = sampleVoice;
    ASSERT_NE(kept, nullptr);
    {
        // Wine 8's voice object refuses every token (SetVoice is not implemented),
        // so even an installed token ends in the message there.
        InstalledToken token(0);
        ASSERT_TRUE(token.ok());
        Click(1042);
    }
    EXPECT_EQ(sampleVoice, kept);
    EXPECT_EQ(boxes.seen.size(), 2u);
}

// SAPI's voice class replaced in this process: the first presses cannot get a
// voice object, so each shows the message and the next one tries again.
TEST_F(Sample, AVoiceThatCannotBeCreatedIsTriedAgainOnTheNextPress) {
    const CLSID SpVoiceClass = {0x96749377, 0x3391, 0x11D2, {0x9E, 0xE3, 0x00, 0xC0, 0x4F, 0x79, 0x73, 0x96}};
    StandInFactory factory;
    RegisteredClass registered(SpVoiceClass, factory);
    ASSERT_TRUE(registered.ok());
    InstalledToken token(0);
    ASSERT_TRUE(token.ok());
    MessageBoxAnswerer boxes;
    Open();
    const bool succeedWithNull[] = {false, true};
    for (bool withNull : succeedWithNull) {
        SCOPED_TRACE(withNull ? "created without an object" : "creation failed");
        factory.succeedWithNull = withNull;
        size_t before = boxes.seen.size();
        Click(1042);
        ASSERT_EQ(boxes.seen.size(), before + 1);
        EXPECT_EQ(boxes.seen.back().text, NOT_INSTALLED);
        EXPECT_EQ(sampleVoice, nullptr);
    }
    FakeVoice voice;
    factory.object = &voice;
    Click(1042);
    EXPECT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(sampleVoice, &voice);
    EXPECT_EQ(voice.spoken, std::vector<std::wstring>{L"Phonara P N X zero seven sample. This is Steady Silas."});
    sampleVoice = nullptr;  // the stand-in lives on this stack
}

class SampleWithVoice : public Sample {
protected:
    void SetUp() override {
        Sample::SetUp();
        sampleVoice = &voice;  // the kept voice, as if an earlier press had created it
    }
    void TearDown() override {
        if (sampleVoice == &voice) sampleVoice = nullptr;
        Sample::TearDown();
    }
    FakeVoice voice;
};

const wchar_t TOKEN_ID_V20_SILAS[] =
    L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Speech\\Voices\\Tokens\\Phonara_PNX07_v20_silas";
const wchar_t TOKEN_ID_V18_SILAS[] =
    L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Speech\\Voices\\Tokens\\Phonara_PNX07_v18_silas";
const wchar_t SILAS_SENTENCE[] = L"Phonara P N X zero seven sample. This is Steady Silas.";

TEST_F(SampleWithVoice, InstalledTokensSpeakThroughTheKeptVoice) {
    InstalledToken v20(0), v18(10);
    ASSERT_TRUE(v20.ok() && v18.ok());
    MessageBoxAnswerer boxes;
    Open();
    Click(1042);
    Click(1042);
    Select(1001, 10);
    Click(1042);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(sampleVoice, &voice);
    EXPECT_EQ(voice.tokenIds, (std::vector<std::wstring>{TOKEN_ID_V20_SILAS, TOKEN_ID_V20_SILAS, TOKEN_ID_V18_SILAS}));
    EXPECT_EQ(voice.spoken, (std::vector<std::wstring>(3, SILAS_SENTENCE)));
    EXPECT_EQ(voice.speakFlags, (std::vector<DWORD>(3, 0x13)));
    EXPECT_FALSE(KeyExists(PRODUCT));
}

TEST_F(SampleWithVoice, MissingTokenShowsTheMessageAndKeepsTheVoice) {
    MessageBoxAnswerer boxes;
    Open();
    Select(1001, 7);
    Click(1042);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, NOT_INSTALLED);
    EXPECT_TRUE(voice.tokenIds.empty());
    EXPECT_TRUE(voice.spoken.empty());
    EXPECT_EQ(sampleVoice, &voice);

    // Installing the voice makes the next press work without a restart.
    InstalledToken edna(7);
    Click(1042);
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(voice.spoken, std::vector<std::wstring>{L"Phonara P N X zero seven sample. This is Elegant Edna."});
}

TEST_F(SampleWithVoice, RefusedTokenShowsTheMessageAndFailedSpeechIsSilent) {
    InstalledToken token(0);
    MessageBoxAnswerer boxes;
    Open();
    voice.setVoiceResult = E_FAIL;
    Click(1042);
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(voice.spoken.empty());
    EXPECT_EQ(sampleVoice, &voice);

    voice.setVoiceResult = S_OK;
    voice.speakResult = E_NOTIMPL;
    Click(1042);
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(voice.spoken.size(), 1u);
}

}  // namespace
