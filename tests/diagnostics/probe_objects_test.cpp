// The probe token, its "Attributes" key and the output site, called as an
// engine calls them: names, interfaces, references and the collected audio.
#include "probe_objects.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// These two addresses are only compared and must not be dereferenced or released. A test puts one
// in an output variable before a call, and finding it there afterwards proves that the failing
// call stored nothing, not even null.
ISpDataKey* const UNTOUCHED_KEY = reinterpret_cast<ISpDataKey*>(0x1234);
LPWSTR const UNTOUCHED_TEXT = reinterpret_cast<LPWSTR>(0x5678);

class ProbeObjects : public ::testing::Test {
protected:
    void SetUp() override {
        token = CreateProbeToken(L"greta", L"v18");
        ASSERT_NE(token, nullptr);
        site = CreateProbeSite();
        ASSERT_NE(site, nullptr);
    }
    // Both counts must reach zero here, so a test has to give back each reference it took on the
    // token or the site. A leaked one fails in this place, after the test body has ended.
    void TearDown() override {
        EXPECT_EQ(token->Release(), 0u);
        EXPECT_EQ(site->Release(), 0u);
    }
    // The caller owns the returned key and must release it. A failed open is only noted by EXPECT
    // and comes back as null, which is why callers check the pointer with ASSERT before they use
    // it.
    ISpDataKey* OpenAttributes() {
        ISpDataKey* key = nullptr;
        EXPECT_EQ(token->OpenKey(L"Attributes", &key), S_OK);
        return key;
    }
    ISpObjectToken* token = nullptr;
    ISpTTSEngineSite* site = nullptr;
};

// Whether QueryInterface on the object answers the identifier.
void ExpectInterface(IUnknown* object, REFIID iid, bool answered, const char* what) {
    SCOPED_TRACE(what);
    // Starting from a value that is not null shows that a refused QueryInterface clears the output
    // itself. This is the opposite of the key and value lookups, which leave their output alone
    // when they fail.
    void* result = reinterpret_cast<void*>(0x42);
    HRESULT hr = object->QueryInterface(iid, &result);
    if (answered) {
        EXPECT_EQ(hr, S_OK);
        // An answered interface must come back at the same address as the object, whichever
        // identifier was asked for.
        EXPECT_EQ(result, static_cast<void*>(object));
        // The expected 1 holds only when the caller has exactly one reference: QueryInterface
        // raises the count to 2 and this release brings it back.
        EXPECT_EQ(object->Release(), 1u);  // the reference QueryInterface took
    } else {
        EXPECT_EQ(hr, E_NOINTERFACE);
        EXPECT_EQ(result, nullptr);
    }
}

TEST_F(ProbeObjects, EachObjectAnswersExactlyItsOwnInterfaces) {
    ISpDataKey* key = OpenAttributes();
    ASSERT_NE(key, nullptr);
    struct Case {
        const IID* iid;
        const char* name;
        bool token, key, site;
    };
    const Case cases[] = {
        {&IID_IUnknown, "IUnknown", true, true, true},
        {&IID_ISpDataKey, "ISpDataKey", true, true, false},
        {&IID_ISpObjectToken, "ISpObjectToken", true, false, false},
        {&IID_ISpEventSink, "ISpEventSink", false, false, true},
        {&IID_ISpTTSEngineSite, "ISpTTSEngineSite", false, false, true},
        {&IID_ISpObjectWithToken, "ISpObjectWithToken", false, false, false},
        {&IID_IClassFactory, "IClassFactory", false, false, false},
    };
    // Each identifier is put to all three objects, so an interface answered by the wrong object
    // fails just as a missing one does.
    for (const Case& c : cases) {
        ExpectInterface(token, *c.iid, c.token, (std::string("token ") + c.name).c_str());
        ExpectInterface(key, *c.iid, c.key, (std::string("key ") + c.name).c_str());
        ExpectInterface(site, *c.iid, c.site, (std::string("site ") + c.name).c_str());
    }
    EXPECT_EQ(key->Release(), 0u);
}

TEST_F(ProbeObjects, AddRefCountsFromOneAndReleaseGivesItBack) {
    EXPECT_EQ(token->AddRef(), 2u);
    EXPECT_EQ(site->AddRef(), 2u);
    EXPECT_EQ(token->Release(), 1u);
    EXPECT_EQ(site->Release(), 1u);
}

TEST_F(ProbeObjects, OpenKeyFindsAttributesInAnyCaseOnly) {
    struct Case {
        const wchar_t* name;
        bool found;
    };
    // The failing names include a shorter one, a longer one and a path below the key, so a prefix
    // match or a path lookup would be caught. Letter case is the one difference that is allowed.
    const Case cases[] = {
        {L"Attributes", true},   {L"attributes", true},  {L"ATTRIBUTES", true},
        {nullptr, false},        {L"", false},           {L"Attribute", false},
        {L"Attributes\\Sub", false}, {L"Attributesx", false}, {L"Voice", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : L"(null)");
        // The marker is set again for each name, because a successful open in an earlier round
        // says nothing about this one.
        ISpDataKey* key = UNTOUCHED_KEY;
        HRESULT hr = token->OpenKey(c.name, &key);
        if (c.found) {
            ASSERT_EQ(hr, S_OK);
            ASSERT_NE(key, UNTOUCHED_KEY);
            // Zero shows that the open handed over a single reference and that the token keeps
            // none to the key.
            EXPECT_EQ(key->Release(), 0u);
        } else {
            EXPECT_EQ(hr, SPERR_NOT_FOUND);
            EXPECT_EQ(key, UNTOUCHED_KEY);
        }
    }
}

TEST_F(ProbeObjects, AttributesKeyGivesVoiceAndFirmwareInTaskMemory) {
    ISpDataKey* key = OpenAttributes();
    ASSERT_NE(key, nullptr);
    struct Case {
        const wchar_t* name;
        const wchar_t* value;  // null: not found
    };
    // Value names are matched whole and without regard to case: "PNXFIRMWARE" gives v18, while
    // "Pnx" and "PnxVoiceX" give nothing. A null or empty name counts as not found and must not
    // crash.
    const Case cases[] = {
        {L"PnxVoice", L"greta"},  {L"pnxvoice", L"greta"}, {L"PNXFIRMWARE", L"v18"},
        {L"PnxFirmware", L"v18"}, {nullptr, nullptr},      {L"", nullptr},
        {L"PnxVoiceX", nullptr},  {L"Attributes", nullptr}, {L"Pnx", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : L"(null)");
        LPWSTR text = UNTOUCHED_TEXT;
        HRESULT hr = key->GetStringValue(c.name, &text);
        if (c.value != nullptr) {
            ASSERT_EQ(hr, S_OK);
            EXPECT_STREQ(text, c.value);
            // The string was allocated with the COM task allocator and belongs to the caller, so
            // it has to go back through CoTaskMemFree.
            CoTaskMemFree(text);
        } else {
            EXPECT_EQ(hr, SPERR_NOT_FOUND);
            EXPECT_EQ(text, UNTOUCHED_TEXT);
        }
    }
    // The key has no keys below it, not even one under its own name.
    ISpDataKey* below = UNTOUCHED_KEY;
    EXPECT_EQ(key->OpenKey(L"Attributes", &below), SPERR_NOT_FOUND);
    EXPECT_EQ(below, UNTOUCHED_KEY);
    EXPECT_EQ(key->Release(), 0u);
}

TEST_F(ProbeObjects, TokenItselfHasNoValues) {
    // One variable serves all the calls below, since none of them may store into it. The values
    // sit only in the "Attributes" key, and asking the token for them directly must fail.
    LPWSTR text = UNTOUCHED_TEXT;
    EXPECT_EQ(token->GetStringValue(L"PnxVoice", &text), SPERR_NOT_FOUND);
    EXPECT_EQ(token->GetStringValue(L"PnxFirmware", &text), SPERR_NOT_FOUND);
    EXPECT_EQ(text, UNTOUCHED_TEXT);
    EXPECT_EQ(token->EnumValues(0, &text), SPERR_NO_MORE_ITEMS);
    EXPECT_EQ(token->EnumKeys(0, &text), SPERR_NO_MORE_ITEMS);
    EXPECT_EQ(text, UNTOUCHED_TEXT);
    EXPECT_EQ(token->GetId(&text), E_NOTIMPL);
    EXPECT_EQ(text, UNTOUCHED_TEXT);
}

TEST_F(ProbeObjects, EachOpenKeyMakesItsOwnKey) {
    ISpDataKey* first = OpenAttributes();
    ISpDataKey* second = OpenAttributes();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Zero on the first key means the two share no count, so the second must still answer after
    // the first is gone.
    EXPECT_EQ(first->Release(), 0u);
    LPWSTR text = nullptr;
    ASSERT_EQ(second->GetStringValue(L"PnxFirmware", &text), S_OK);
    EXPECT_STREQ(text, L"v18");
    CoTaskMemFree(text);
    EXPECT_EQ(second->Release(), 0u);
    ISpDataKey* third = OpenAttributes();  // the token is intact
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Release(), 0u);
}

TEST_F(ProbeObjects, KeyOutlivesItsToken) {
    ISpDataKey* key = OpenAttributes();
    ASSERT_NE(key, nullptr);
    // The count reaches zero while the key is still open, so the key holds no reference to the
    // token. The key must therefore answer later from strings that do not depend on the token.
    EXPECT_EQ(token->Release(), 0u);
    // TearDown releases whatever the member points to, and the old pointer is dead. The new token
    // has other names, so reading "greta" below cannot come from it.
    token = CreateProbeToken(L"x", L"y");  // for TearDown
    LPWSTR text = nullptr;
    ASSERT_EQ(key->GetStringValue(L"PnxVoice", &text), S_OK);
    EXPECT_STREQ(text, L"greta");
    CoTaskMemFree(text);
    EXPECT_EQ(key->Release(), 0u);
}

TEST_F(ProbeObjects, SiteKeepsEveryWrite) {
    const BYTE data[300] = {1, 2, 3};
    // A start value other than zero shows that an empty write still reports its count of 0.
    ULONG written = 12345;
    EXPECT_EQ(site->Write(data, 0, &written), S_OK);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(ProbeSiteAudioLength(site), 0u);
    // The count pointer may be null, and the bytes must be kept all the same. The lengths add up
    // over the writes: 0, then 300, then 300 + 7 = 307.
    EXPECT_EQ(site->Write(data, 300, nullptr), S_OK);
    EXPECT_EQ(ProbeSiteAudioLength(site), 300u);
    EXPECT_EQ(site->Write(data, 7, &written), S_OK);
    EXPECT_EQ(written, 7u);
    EXPECT_EQ(ProbeSiteAudioLength(site), 307u);
}

TEST_F(ProbeObjects, SiteNeverAsksForChanges) {
    EXPECT_EQ(site->GetActions(), static_cast<DWORD>(SPVES_CONTINUE));
    // Each output below starts at a value that differs from the expected one, so a method that
    // returned S_OK without storing anything would fail.
    long rate = 99;
    EXPECT_EQ(site->GetRate(&rate), S_OK);
    EXPECT_EQ(rate, 0);
    USHORT volume = 0;
    EXPECT_EQ(site->GetVolume(&volume), S_OK);
    EXPECT_EQ(volume, 100);
    SPVSKIPTYPE type = static_cast<SPVSKIPTYPE>(0);
    long items = 99;
    EXPECT_EQ(site->GetSkipInfo(&type, &items), S_OK);
    EXPECT_EQ(type, SPVST_SENTENCE);
    EXPECT_EQ(items, 0);
    ULONGLONG interest = ~0ull;
    EXPECT_EQ(site->GetEventInterest(&interest), S_OK);
    EXPECT_EQ(interest, 0u);
    SPEVENT event = {};
    EXPECT_EQ(site->AddEvents(&event, 1), S_OK);
    EXPECT_EQ(site->CompleteSkip(3), S_OK);
}

// The function in an object's interface table at the slot, as a plain COM call.
template <class Function>
Function SlotOf(IUnknown* object, int slot) {
    // A COM object begins with a pointer to its table of functions. The first cast reads that
    // pointer and the index picks the entry. Function must match the real signature and calling
    // convention of the slot, as nothing checks the cast.
    return reinterpret_cast<Function>((*reinterpret_cast<void***>(object))[slot]);
}

// An engine built against the official headers calls the site by slot: three
// of IUnknown, two of ISpEventSink, then the six of ISpTTSEngineSite.
TEST_F(ProbeObjects, SiteAnswersInTheOfficialSlotOrder) {
    // Each type names the object pointer as an explicit first argument, since a COM method called
    // through its table receives it that way. Inherited methods fill the low slots, so the site's
    // own start at 5.
    typedef HRESULT(STDMETHODCALLTYPE * AddEventsFn)(void*, const SPEVENT*, ULONG);
    typedef HRESULT(STDMETHODCALLTYPE * GetEventInterestFn)(void*, ULONGLONG*);
    typedef DWORD(STDMETHODCALLTYPE * GetActionsFn)(void*);
    typedef HRESULT(STDMETHODCALLTYPE * WriteFn)(void*, const void*, ULONG, ULONG*);
    typedef HRESULT(STDMETHODCALLTYPE * GetRateFn)(void*, long*);
    typedef HRESULT(STDMETHODCALLTYPE * GetVolumeFn)(void*, USHORT*);
    typedef HRESULT(STDMETHODCALLTYPE * GetSkipInfoFn)(void*, SPVSKIPTYPE*, long*);
    typedef HRESULT(STDMETHODCALLTYPE * CompleteSkipFn)(void*, long);

    SPEVENT event = {};
    EXPECT_EQ(SlotOf<AddEventsFn>(site, 3)(site, &event, 1), S_OK);
    ULONGLONG interest = ~0ull;
    EXPECT_EQ(SlotOf<GetEventInterestFn>(site, 4)(site, &interest), S_OK);
    EXPECT_EQ(interest, 0u);
    EXPECT_EQ(SlotOf<GetActionsFn>(site, 5)(site), static_cast<DWORD>(SPVES_CONTINUE));
    const BYTE data[5] = {};
    ULONG written = 0;
    EXPECT_EQ(SlotOf<WriteFn>(site, 6)(site, data, 5, &written), S_OK);
    EXPECT_EQ(written, 5u);
    // The length confirms that slot 6 really reached Write, and not another method that happens to
    // return S_OK.
    EXPECT_EQ(ProbeSiteAudioLength(site), 5u);
    long rate = -1;
    EXPECT_EQ(SlotOf<GetRateFn>(site, 7)(site, &rate), S_OK);
    EXPECT_EQ(rate, 0);
    USHORT volume[2] = {7, 7};  // a wider store would reach the second unit
    EXPECT_EQ(SlotOf<GetVolumeFn>(site, 8)(site, volume), S_OK);
    EXPECT_EQ(volume[0], 100);
    EXPECT_EQ(volume[1], 7);
    SPVSKIPTYPE type = static_cast<SPVSKIPTYPE>(0);
    long items = -1;
    EXPECT_EQ(SlotOf<GetSkipInfoFn>(site, 9)(site, &type, &items), S_OK);
    EXPECT_EQ(type, SPVST_SENTENCE);
    EXPECT_EQ(items, 0);
    EXPECT_EQ(SlotOf<CompleteSkipFn>(site, 10)(site, 1), S_OK);
}

}  // namespace
