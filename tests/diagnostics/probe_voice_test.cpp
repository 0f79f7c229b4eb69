// ProbeVoice against a scripted in-process engine: what it passes to each
// call, which result lands in which field, and what it releases in which order.
#include "probe.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the fake engine does at each step; the defaults make a passing voice.
struct Script {
    // A result code and its null flag are set apart, so a script can also report success and still
    // hand out no object.
    HRESULT classObjectHr = S_OK;
    bool nullFactory = false;
    HRESULT createHr = S_OK;
    bool nullEngine = false;
    HRESULT queryTokenHr = S_OK;
    bool nullWithToken = false;
    HRESULT setTokenHr = S_OK;
    HRESULT formatHr = S_OK;
    bool nullFormat = false;
    // The numbers agree with each other: one channel of 16 bits is 2 bytes a sample, and 10000
    // samples a second make 20000 bytes a second.
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 1, 10000, 20000, 2, 16, 0};
    HRESULT speakHr = S_OK;
    // At 20000 bytes a second this is exactly one second of audio.
    ULONG speakBytes = 20000;
};

// What the fake saw, in order.
struct Record {
    std::vector<std::string> events;
    int classObjectCalls = 0;
    int enginesCreated = 0;
    int enginesAlive = 0;
    int factoriesAlive = 0;
    std::wstring voice, firmware;
    // Kept only for comparing addresses in Speak. The memory belongs to the caller of
    // GetOutputFormat, so it must not be read through this pointer later.
    const WAVEFORMATEX* formatGiven = nullptr;
    bool speakArgumentsOk = false;
    bool formatArgumentsOk = false;
};

// The fakes share these two globals, because the class object function has a fixed signature with
// no room for a context. SetUp must renew both before each probe whose record is checked alone.
Script script;
Record record;

// References other than the fake's own that the object still has.
ULONG OtherReferences(IUnknown* object) {
    // COM has no call that reads a count, so it is raised and lowered again and the value from
    // Release is used. If the fake holds the only reference, AddRef gives 2, Release gives 1, and
    // the result is 0.
    object->AddRef();
    return object->Release() - 1;
}

class FakeEngine;

// The engine's ISpObjectWithToken, a separate interface so that its releases show apart.
class FakeWithToken final : public ISpObjectWithToken {
public:
    // The pointer is not counted. This object is a member of the engine and lives exactly as long,
    // so a counted reference would keep the engine alive for good.
    explicit FakeWithToken(FakeEngine* owner) : engine(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE SetObjectToken(ISpObjectToken* token) override;
    HRESULT STDMETHODCALLTYPE GetObjectToken(ISpObjectToken**) override { return E_NOTIMPL; }

private:
    FakeEngine* engine;
};

class FakeEngine final : public ISpTTSEngine {
public:
    // The count starts at 1, and CreateInstance passes that reference to its caller without
    // another AddRef.
    FakeEngine() : withToken(this) {
        ++record.enginesCreated;
        ++record.enginesAlive;
    }
    ~FakeEngine() {
        // The engine keeps its token and site until its very end, so it can still ask for their
        // counts when the probe lets go of its interfaces.
        if (token) token->Release();
        if (site) site->Release();
        --record.enginesAlive;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, IID_ISpObjectWithToken)) {
            *object = script.nullWithToken ? nullptr : static_cast<ISpObjectWithToken*>(&withToken);
            // The reference is taken only when a pointer is handed out, and the scripted code is
            // returned either way. The count is the engine's, since both interfaces share one.
            if (*object) AddRef();
            return script.queryTokenHr;
        }
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISpTTSEngine)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refCount; }
    ULONG STDMETHODCALLTYPE Release() override {
        record.events.push_back("engine.Release");
        // Logging stays outside Drop, so that a release through the other interface does not show
        // up as "engine.Release" too.
        return Drop();
    }
    ULONG Drop() {
        // The count is copied first because the member no longer exists after the delete.
        ULONG count = --refCount;
        if (count == 0) delete this;
        return count;
    }
    void NoteReferences(const char* when) {
        // "token=0 site=0" means the probe has already given up its own references at this moment.
        // A pointer the engine never received also counts as 0, as for the site when Speak was not
        // reached.
        std::string note = std::string(when) + " token=" + std::to_string(token ? OtherReferences(token) : 0) +
                           " site=" + std::to_string(site ? OtherReferences(site) : 0);
        record.events.push_back(note);
    }

    HRESULT STDMETHODCALLTYPE GetOutputFormat(const GUID* targetId, const WAVEFORMATEX* targetFormat,
                                              GUID* formatId, WAVEFORMATEX** format) override {
        record.events.push_back("GetOutputFormat");
        // The caller must set both outputs before the call, the identifier to GUID_NULL and the
        // format pointer to null. It must also ask for the wave format without a target format.
        record.formatArgumentsOk = targetId != nullptr && IsEqualGUID(*targetId, SPDFID_WaveFormatEx) &&
                                   targetFormat == nullptr && formatId != nullptr && IsEqualGUID(*formatId, GUID_NULL) &&
                                   format != nullptr && *format == nullptr;
        *formatId = SPDFID_WaveFormatEx;
        // The block is handed out even when the scripted result is a failure, so a caller can
        // receive memory along with an error code.
        if (!script.nullFormat) {
            *format = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(sizeof(WAVEFORMATEX)));
            **format = script.format;
            record.formatGiven = *format;
        }
        return script.formatHr;
    }

    HRESULT STDMETHODCALLTYPE Speak(DWORD flags, REFGUID formatId, const WAVEFORMATEX* format,
                                    const SPVTEXTFRAG* fragment, ISpTTSEngineSite* outputSite) override {
        record.events.push_back("Speak");
        // The state is compared as a block of bytes, so any field left out here must be zero in
        // the fragment that the probe passes.
        SPVSTATE expectedState = {};
        expectedState.eAction = SPVA_Speak;
        expectedState.LangID = 0x409;
        expectedState.Volume = 100;
        const wchar_t sentence[] = L"Phonara P N X 07 voice test.";
        // The order of the checks matters: the fragment is tested for null before it is read, and
        // the length before 28 units are copied. The format must be the very pointer from
        // GetOutputFormat, not an equal copy. The unit at index 28 is the terminator, which the
        // length does not count.
        record.speakArgumentsOk =
            flags == 0 && IsEqualGUID(formatId, SPDFID_WaveFormatEx) && format == record.formatGiven &&
            fragment != nullptr && fragment->pNext == nullptr &&
            std::memcmp(&fragment->State, &expectedState, sizeof expectedState) == 0 &&
            fragment->ulTextLen == 28 && fragment->ulTextSrcOffset == 0 &&
            std::wstring(fragment->pTextStart, 28) == sentence && fragment->pTextStart[28] == L'\0' &&
            outputSite != nullptr;
        site = outputSite;
        // The engine needs its own reference, because it looks at the site's count after Speak has
        // returned.
        site->AddRef();
        std::vector<BYTE> audio(script.speakBytes, 0x55);
        ULONG written = 0;
        if (!audio.empty()) site->Write(audio.data(), static_cast<ULONG>(audio.size()), &written);
        // The audio has been written by now, so a scripted failure still leaves its bytes at the
        // site.
        return script.speakHr;
    }

    ISpObjectToken* token = nullptr;
    ISpTTSEngineSite* site = nullptr;

private:
    ULONG refCount = 1;
    FakeWithToken withToken;
};

HRESULT FakeWithToken::QueryInterface(REFIID iid, void** object) { return engine->QueryInterface(iid, object); }
ULONG FakeWithToken::AddRef() { return engine->AddRef(); }
ULONG FakeWithToken::Release() {
    // The note must come before the drop, which may delete the engine and this member with it.
    engine->NoteReferences("withToken.Release");
    return engine->Drop();
}

std::wstring ReadAttribute(ISpDataKey* key, const wchar_t* name) {
    LPWSTR text = nullptr;
    // The "?" keeps a failed read apart from an empty value, and from a record that was never
    // filled.
    if (FAILED(key->GetStringValue(name, &text))) return L"?";
    std::wstring value(text);
    CoTaskMemFree(text);
    return value;
}

HRESULT FakeWithToken::SetObjectToken(ISpObjectToken* token) {
    record.events.push_back("SetObjectToken");
    ISpDataKey* attributes = nullptr;
    if (SUCCEEDED(token->OpenKey(L"Attributes", &attributes))) {
        record.voice = ReadAttribute(attributes, L"PnxVoice");
        record.firmware = ReadAttribute(attributes, L"PnxFirmware");
        attributes->Release();
    }
    // The token is kept even when the scripted result is a failure, and the engine's destructor
    // gives it back.
    token->AddRef();
    engine->token = token;
    return script.setTokenHr;
}

class FakeFactory final : public IClassFactory {
public:
    FakeFactory() { ++record.factoriesAlive; }
    ~FakeFactory() { --record.factoriesAlive; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refCount; }
    ULONG STDMETHODCALLTYPE Release() override {
        record.events.push_back("factory.Release");
        ULONG count = --refCount;
        if (count == 0) delete this;
        return count;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        // The engine interface must be asked for directly and without an outer object. A wrong
        // call creates nothing, so the checks on the events fail.
        if (outer != nullptr || !IsEqualIID(iid, IID_ISpTTSEngine)) return E_INVALIDARG;
        *object = script.nullEngine ? nullptr : new FakeEngine();
        // The engine is handed out whatever this code says. Scripts that make it a failure
        // therefore set nullEngine as well, so that no engine is left with a caller that sees only
        // an error.
        return script.createHr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    ULONG refCount = 1;
};

HRESULT STDAPICALLTYPE FakeGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    ++record.classObjectCalls;
    // The output must be null on entry, so the probe has to initialise its factory pointer.
    if (!IsEqualCLSID(clsid, EngineClassId) || !IsEqualIID(iid, IID_IClassFactory) || *object != nullptr) {
        return E_INVALIDARG;
    }
    *object = script.nullFactory ? nullptr : new FakeFactory();
    return script.classObjectHr;
}

class ProbeVoiceTest : public ::testing::Test {
protected:
    // Tests that loop over cases call this again for each one, because the framework runs it only
    // once per test.
    void SetUp() override {
        script = Script();
        record = Record();
    }
    // Row 11 is the voice "greta" with firmware "v18", as the passing test below confirms.
    ProbeResult Probe(int row = 11) { return ProbeVoice(FakeGetClassObject, VoiceTable[row]); }
    // Constructors and destructors keep these counts, so a missing release leaves a number above
    // zero.
    void ExpectEverythingFreed() {
        EXPECT_EQ(record.enginesAlive, 0);
        EXPECT_EQ(record.factoriesAlive, 0);
    }
};

using Events = std::vector<std::string>;

// The step that ends the probe, the fields it leaves and the releases it makes.
TEST_F(ProbeVoiceTest, FailureAtEachStepFillsItsFieldsAndReleasesInOrder) {
    struct Case {
        const char* name;
        void (*setUp)(Script&);
        // A failure before SetObjectToken is reported in speakHr, while the other two codes stay
        // 0. From SetObjectToken on, each step has its own field, and the fields of steps not
        // reached stay 0.
        HRESULT setTokenHr, formatHr, speakHr;
        bool formatOk;
        size_t bytes;
        Events events;
    };
    // In each list the factory goes first, before the engine is used, and the engine goes last.
    // S_FALSE is a success code, so those rows show that a null pointer alone ends the probe and
    // that the code is kept as it was.
    const Case cases[] = {
        {"class object fails", [](Script& s) { s.classObjectHr = CLASS_E_CLASSNOTAVAILABLE; s.nullFactory = true; }, 0, 0,
         CLASS_E_CLASSNOTAVAILABLE, false, 0, {}},
        {"no factory", [](Script& s) { s.nullFactory = true; }, 0, 0, S_OK, false, 0, {}},
        {"CreateInstance fails", [](Script& s) { s.createHr = E_OUTOFMEMORY; s.nullEngine = true; }, 0, 0,
         E_OUTOFMEMORY, false, 0, {"factory.Release"}},
        {"no engine", [](Script& s) { s.nullEngine = true; s.createHr = S_FALSE; }, 0, 0, S_FALSE, false, 0,
         {"factory.Release"}},
        {"no ISpObjectWithToken", [](Script& s) { s.queryTokenHr = E_NOINTERFACE; s.nullWithToken = true; }, 0, 0,
         E_NOINTERFACE, false, 0, {"factory.Release", "engine.Release"}},
        {"null ISpObjectWithToken", [](Script& s) { s.nullWithToken = true; }, 0, 0, S_OK, false, 0,
         {"factory.Release", "engine.Release"}},
        {"SetObjectToken fails", [](Script& s) { s.setTokenHr = E_ACCESSDENIED; }, E_ACCESSDENIED, 0, 0, false, 0,
         {"factory.Release", "SetObjectToken", "withToken.Release token=0 site=0", "engine.Release"}},
        {"GetOutputFormat fails", [](Script& s) { s.formatHr = E_FAIL; }, S_OK, E_FAIL, 0, false, 0,
         {"factory.Release", "SetObjectToken", "GetOutputFormat", "withToken.Release token=0 site=0",
          "engine.Release"}},
        {"no format", [](Script& s) { s.nullFormat = true; s.setTokenHr = S_FALSE; }, S_FALSE, S_OK, 0, false, 0,
         {"factory.Release", "SetObjectToken", "GetOutputFormat", "withToken.Release token=0 site=0",
          "engine.Release"}},
        {"Speak fails", [](Script& s) { s.speakHr = E_UNEXPECTED; }, S_OK, S_OK, E_UNEXPECTED, true, 20000,
         {"factory.Release", "SetObjectToken", "GetOutputFormat", "Speak", "withToken.Release token=0 site=0",
          "engine.Release"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setUp(script);
        ProbeResult result = Probe();
        EXPECT_EQ(result.entry, &VoiceTable[11]);
        EXPECT_EQ(result.setTokenHr, c.setTokenHr);
        EXPECT_EQ(result.formatHr, c.formatHr);
        EXPECT_EQ(result.speakHr, c.speakHr);
        EXPECT_EQ(result.formatOk, c.formatOk);
        EXPECT_EQ(result.bytes, c.bytes);
        // A failed Speak still has its audio measured: 20000 bytes give 1.0 second, though the
        // voice does not pass.
        EXPECT_DOUBLE_EQ(result.seconds, c.bytes / 20000.0);
        EXPECT_FALSE(result.pass);
        EXPECT_EQ(record.events, c.events);
        ExpectEverythingFreed();
    }
}

TEST_F(ProbeVoiceTest, PassingVoiceGetsItsTokenFormatAndSentence) {
    ProbeResult result = Probe(11);
    EXPECT_EQ(record.voice, L"greta");
    EXPECT_EQ(record.firmware, L"v18");
    EXPECT_TRUE(record.formatArgumentsOk);
    EXPECT_TRUE(record.speakArgumentsOk);
    EXPECT_EQ(result.setTokenHr, S_OK);
    EXPECT_EQ(result.formatHr, S_OK);
    EXPECT_EQ(result.speakHr, S_OK);
    EXPECT_TRUE(result.formatOk);
    EXPECT_EQ(result.bytes, 20000u);
    EXPECT_DOUBLE_EQ(result.seconds, 1.0);
    EXPECT_TRUE(result.pass);
    EXPECT_EQ(record.events, (Events{"factory.Release", "SetObjectToken", "GetOutputFormat", "Speak",
                                     "withToken.Release token=0 site=0", "engine.Release"}));
    ExpectEverythingFreed();
}

TEST_F(ProbeVoiceTest, AnyWrongFormatFieldFailsButStillSpeaks) {
    struct Case {
        const char* name;
        WAVEFORMATEX format;
    };
    // Each row changes one property and keeps the derived sizes in step, for example 22050 samples
    // of 2 bytes make 44100 bytes a second.
    const Case cases[] = {
        {"22050 Hz", {WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0}},
        {"stereo", {WAVE_FORMAT_PCM, 2, 10000, 40000, 4, 16, 0}},
        {"8 bits", {WAVE_FORMAT_PCM, 1, 10000, 10000, 1, 8, 0}},
        {"float tag", {3, 1, 10000, 20000, 2, 16, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        script.format = c.format;
        ProbeResult result = Probe();
        EXPECT_FALSE(result.formatOk);
        EXPECT_EQ(result.bytes, 20000u);
        EXPECT_DOUBLE_EQ(result.seconds, 1.0);  // counted at 20000 bytes a second whatever the format says
        EXPECT_FALSE(result.pass);
        EXPECT_TRUE(record.speakArgumentsOk);
        ExpectEverythingFreed();
    }
}

TEST_F(ProbeVoiceTest, SpeakResultAndAudioDecidePass) {
    struct Case {
        HRESULT speakHr;
        ULONG bytes;
        bool pass;
        double seconds;
    };
    // Passing takes a success code and at least one byte. S_FALSE with 5000 bytes passes at 5000 /
    // 20000 = 0.25 seconds, S_OK without audio fails, and E_FAIL fails even with 100 bytes.
    const Case cases[] = {
        {S_FALSE, 5000, true, 0.25},
        {S_OK, 0, false, 0.0},
        {E_FAIL, 100, false, 0.005},
        {S_OK, 1, true, 0.00005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speakHr);
        SCOPED_TRACE(c.bytes);
        SetUp();
        script.speakHr = c.speakHr;
        script.speakBytes = c.bytes;
        ProbeResult result = Probe();
        EXPECT_EQ(result.speakHr, c.speakHr);
        EXPECT_EQ(result.bytes, c.bytes);
        EXPECT_DOUBLE_EQ(result.seconds, c.seconds);
        EXPECT_EQ(result.pass, c.pass);
        ExpectEverythingFreed();
    }
}

TEST_F(ProbeVoiceTest, EveryCallMakesItsOwnFactoryAndEngine) {
    // The record is not renewed between the two probes, so the counts add up to 2 while the names
    // are those of row 10, the later one.
    Probe(0);
    Probe(10);
    EXPECT_EQ(record.classObjectCalls, 2);
    EXPECT_EQ(record.enginesCreated, 2);
    EXPECT_EQ(record.voice, L"silas");
    EXPECT_EQ(record.firmware, L"v18");
    ExpectEverythingFreed();
}

}  // namespace
