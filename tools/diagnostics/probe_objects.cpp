// ProbeDataKey, ProbeToken and ProbeSite: reference-counted COM objects, one
// interface chain each, one interface pointer serving every interface listed.
#include "probe_objects.h"

#include <cwchar>
#include <new>
#include <string>
#include <vector>

namespace {

// IUnknown over one interface chain; Derived lists the identifiers it answers.
template <class Derived, class Interface>
class ProbeUnknown : public Interface {
public:
    // Walks the derived class's identifier list and hands out the same pointer for each match.
    // That works because every listed interface lies on one single-inheritance chain; an
    // identifier from outside the chain must not be listed. A match adds a reference for the
    // caller, and a miss clears the output pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        for (const IID* known : Derived::interfaces) {
            if (IsEqualIID(iid, *known)) {
                *object = static_cast<Interface*>(this);
                AddRef();
                return S_OK;
            }
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refCount); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local, since the member is gone once the object is deleted.
        LONG count = InterlockedDecrement(&refCount);
        // The cast to the derived type makes its destructor run, which frees the strings or the
        // audio; there is no virtual destructor to do this.
        if (count == 0) delete static_cast<Derived*>(this);
        return count;
    }

protected:
    // Starts at one, the creator's reference, so a new object is handed out without AddRef and a
    // single Release destroys it.
    LONG refCount = 1;
};

// The ISpDataKey methods that answer alike in the token and its key.
template <class Derived, class Interface>
class FixedDataKey : public ProbeUnknown<Derived, Interface> {
public:
    // These refusals leave output arguments untouched. GetStringValue and OpenKey are absent
    // because the token and its key answer them differently.
    HRESULT STDMETHODCALLTYPE SetData(LPCWSTR, ULONG, const BYTE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetData(LPCWSTR, ULONG*, BYTE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStringValue(LPCWSTR, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDWORD(LPCWSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDWORD(LPCWSTR, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateKey(LPCWSTR, ISpDataKey**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteKey(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteValue(LPCWSTR) override { return E_NOTIMPL; }
    // Enumeration ends at once for any index, even in the key whose two values can be read by
    // name.
    HRESULT STDMETHODCALLTYPE EnumKeys(ULONG, LPWSTR*) override { return SPERR_NO_MORE_ITEMS; }
    HRESULT STDMETHODCALLTYPE EnumValues(ULONG, LPWSTR*) override { return SPERR_NO_MORE_ITEMS; }
};

// Names compare without regard to case. A null name, which in SAPI means the default value,
// matches nothing.
bool NameIs(LPCWSTR name, const wchar_t* expected) {
    return name != nullptr && _wcsicmp(name, expected) == 0;
}

// The token's "Attributes" key: answers the voice and firmware values.
class ProbeDataKey final : public FixedDataKey<ProbeDataKey, ISpDataKey> {
public:
    static constexpr const IID* interfaces[] = {&IID_IUnknown, &IID_ISpDataKey};

    // Copies both strings, so the key stays usable after the token that made it has been released.
    ProbeDataKey(const std::wstring& voice, const std::wstring& firmware)
        : voiceId(voice), firmwareTag(firmware) {}

    // The name is checked before the output pointer, so an unknown name gives SPERR_NOT_FOUND even
    // when value is null.
    HRESULT STDMETHODCALLTYPE GetStringValue(LPCWSTR name, LPWSTR* value) override {
        const std::wstring* text = nullptr;
        if (NameIs(name, TOKEN_VOICE_VALUE)) text = &voiceId;
        else if (NameIs(name, TOKEN_FIRMWARE_VALUE)) text = &firmwareTag;
        if (text == nullptr) return SPERR_NOT_FOUND;
        if (value == nullptr) return E_POINTER;
        // Room for the terminator, which wmemcpy then copies along: "silas" takes 6 units, or 12
        // bytes. The caller owns the block and frees it with CoTaskMemFree.
        size_t units = text->size() + 1;
        *value = static_cast<LPWSTR>(CoTaskMemAlloc(units * sizeof(wchar_t)));
        if (*value == nullptr) return E_OUTOFMEMORY;
        wmemcpy(*value, text->c_str(), units);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OpenKey(LPCWSTR, ISpDataKey**) override { return SPERR_NOT_FOUND; }

private:
    std::wstring voiceId;
    std::wstring firmwareTag;
};

// The voice token handed to the engine; only its "Attributes" key says anything.
class ProbeToken final : public FixedDataKey<ProbeToken, ISpObjectToken> {
public:
    // ISpDataKey is listed because ISpObjectToken derives from it.
    static constexpr const IID* interfaces[] = {&IID_IUnknown, &IID_ISpDataKey, &IID_ISpObjectToken};

    // Copies the text, so the caller's buffers may be temporaries, as they are in ProbeVoice.
    ProbeToken(const wchar_t* voice, const wchar_t* firmware) : voiceId(voice), firmwareTag(firmware) {}

    // The token has no values of its own; the engine has to open the "Attributes" key to learn the
    // voice.
    HRESULT STDMETHODCALLTYPE GetStringValue(LPCWSTR, LPWSTR*) override { return SPERR_NOT_FOUND; }
    HRESULT STDMETHODCALLTYPE OpenKey(LPCWSTR name, ISpDataKey** key) override {
        if (!NameIs(name, TOKEN_ATTRIBUTES_KEY)) return SPERR_NOT_FOUND;
        if (key == nullptr) return E_POINTER;
        // Both the object and the string copies in its constructor can run out of memory, and an
        // exception must not cross the COM boundary. Each call makes a new key, whose one
        // reference passes to the caller.
        try {
            ProbeDataKey* attributes = new ProbeDataKey(voiceId, firmwareTag);
            *key = attributes;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetId(LPCWSTR, LPCWSTR, WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCategory(ISpObjectTokenCategory**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, DWORD, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStorageFileName(REFCLSID, LPCWSTR, LPCWSTR, ULONG, LPWSTR*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RemoveStorageFileName(REFCLSID, LPCWSTR, WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Remove(const CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsUISupported(LPCWSTR, void*, ULONG, IUnknown*, WINBOOL*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DisplayUI(HWND, LPCWSTR, LPCWSTR, void*, ULONG, IUnknown*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE MatchesAttributes(LPCWSTR, WINBOOL*) override { return E_NOTIMPL; }

private:
    std::wstring voiceId;
    std::wstring firmwareTag;
};

// The output site: keeps every byte written and never asks the engine to
// stop, skip or change rate or volume.
class ProbeSite final : public ProbeUnknown<ProbeSite, ISpTTSEngineSite> {
public:
    // ISpEventSink is listed because ISpTTSEngineSite derives from it.
    static constexpr const IID* interfaces[] = {&IID_IUnknown, &IID_ISpEventSink, &IID_ISpTTSEngineSite};
    static constexpr USHORT FULL_VOLUME = 100;

    // Events are accepted and dropped, so an engine that sends them despite the empty interest
    // mask still carries on.
    HRESULT STDMETHODCALLTYPE AddEvents(const SPEVENT*, ULONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetEventInterest(ULONGLONG* interest) override {
        if (interest == nullptr) return E_POINTER;
        *interest = 0;
        return S_OK;
    }
    DWORD STDMETHODCALLTYPE GetActions() override { return SPVES_CONTINUE; }
    HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG count, ULONG* written) override {
        // Null data is accepted when count is zero; the insert then adds nothing and the call
        // succeeds.
        if (data == nullptr && count != 0) return E_POINTER;
        const BYTE* bytes = static_cast<const BYTE*>(data);
        try {
            // Appends, so the length adds up over calls: writes of 4000 and 1000 bytes give 5000.
            // If the vector cannot grow it keeps its old content, and written is left unset.
            audio.insert(audio.end(), bytes, bytes + count);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        if (written != nullptr) *written = count;
        return S_OK;
    }
    // Zero is SAPI's normal rate, halfway between -10 and 10.
    HRESULT STDMETHODCALLTYPE GetRate(long* rate) override {
        if (rate == nullptr) return E_POINTER;
        *rate = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetVolume(USHORT* volume) override {
        if (volume == nullptr) return E_POINTER;
        *volume = FULL_VOLUME;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSkipInfo(SPVSKIPTYPE* type, long* items) override {
        // Both pointers are checked before either is written, so a refused call changes nothing.
        if (type == nullptr || items == nullptr) return E_POINTER;
        *type = SPVST_SENTENCE;
        *items = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CompleteSkip(long) override { return S_OK; }

    size_t AudioLength() const { return audio.size(); }

private:
    std::vector<BYTE> audio;
};

}  // namespace

ISpObjectToken* CreateProbeToken(const wchar_t* voiceId, const wchar_t* firmwareTag) {
    // A nothrow new would not be enough here, because the string copies in the constructor can
    // throw as well.
    try {
        return new ProbeToken(voiceId, firmwareTag);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// An empty vector needs no memory, so the object's own allocation is the only one that can fail.
ISpTTSEngineSite* CreateProbeSite() { return new (std::nothrow) ProbeSite(); }

// The downcast is unchecked, so another implementation of the interface must not be passed. It
// takes no reference; the caller's own must still be held.
size_t ProbeSiteAudioLength(ISpTTSEngineSite* site) { return static_cast<ProbeSite*>(site)->AudioLength(); }
