// A stand-in for the outside speech engine, for tests: its class factory and an
// engine that learns its voice from the token's "Attributes" key and speaks
// through the core library on the voice's firmware, or misbehaves on request.
#include "engine_contract.h"
#include "standin_board.h"
#include "standin_fault.h"

#include <cwctype>
#include <new>

namespace {

// Serves a COM speech engine: DllGetClassObject makes a factory, the factory makes engines, and
// each engine is configured by SetObjectToken before it can speak. The token's voice and firmware
// values select a set of fault bits, and those bits steer both the reported format and Speak.
// Without the fixed-audio bit, the token call also loads the core library and firmware that Speak
// later hands to BoardSpeak. Engines and factories are reference counted and start with one
// reference that belongs to their creator.
constexpr DWORD FAULT_SAMPLE_RATE = 22050;
constexpr size_t FIXED_AUDIO_SAMPLES = ENGINE_SAMPLE_RATE;  // one second
constexpr int16_t FIXED_AUDIO_LEVEL = 1000;

// A firmware tag becomes part of a file name, so it may hold letters and digits only.
bool IsPlainTag(const std::wstring& tag) {
    if (tag.empty()) return false;
    for (wchar_t unit : tag) {
        // iswalnum depends on the locale and may accept letters beyond ASCII, so the range is
        // tested first. A tag with a dot, a space or a path separator fails.
        if (!(unit < 0x80 && iswalnum(unit))) return false;
    }
    return true;
}

HRESULT ReadTokenValue(ISpDataKey* key, const wchar_t* name, std::wstring& value) {
    LPWSTR text = nullptr;
    HRESULT hr = key->GetStringValue(name, &text);
    if (FAILED(hr)) return hr;
    // A success without a string is treated as an error, since a wstring cannot be built from a
    // null pointer.
    if (text == nullptr) return E_UNEXPECTED;
    value = text;
    // The string was allocated for the caller, so it is freed once its text is copied.
    CoTaskMemFree(text);
    return S_OK;
}

// Text units outside 7-bit ASCII reach the board as '?'.
std::string BoardText(const SPVTEXTFRAG* fragments) {
    std::string text;
    for (const SPVTEXTFRAG* fragment = fragments; fragment != nullptr; fragment = fragment->pNext) {
        if (fragment->State.eAction != SPVA_Speak || fragment->pTextStart == nullptr) continue;
        // The fragment text is bounded by its length, not by a terminator. Each UTF-16 unit gives
        // one byte, so a character stored as a surrogate pair becomes two question marks.
        for (ULONG i = 0; i < fragment->ulTextLen; ++i) {
            wchar_t unit = fragment->pTextStart[i];
            text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
        }
    }
    return text;
}

// Gives back one interlocked reference; the last one deletes the owner.
template <class Owner>
ULONG DropReference(LONG& refCount, Owner* owner) {
    // The count comes from the decrement itself and is kept in a local, because refCount must not
    // be read again once the owner may be gone.
    LONG count = InterlockedDecrement(&refCount);
    if (count == 0) delete owner;
    return count;
}

// Owns one reference to its token and the loaded core library. It is deleted through its concrete
// type in DropReference, so the interfaces need no virtual destructor.
class StandinEngine final : public ISpTTSEngine, public ISpObjectWithToken {
public:
    ~StandinEngine() {
        if (token != nullptr) token->Release();
        CoreLibraryFree(core);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // Both base interfaces contain an IUnknown. COM requires one identity pointer per object,
        // so IUnknown is always answered through the ISpTTSEngine base.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISpTTSEngine)) {
            *object = static_cast<ISpTTSEngine*>(this);
        } else if (IsEqualIID(iid, IID_ISpObjectWithToken)) {
            *object = static_cast<ISpObjectWithToken*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refCount); }
    ULONG STDMETHODCALLTYPE Release() override { return DropReference(refCount, this); }

    HRESULT STDMETHODCALLTYPE SetObjectToken(ISpObjectToken* newToken) override {
        if (newToken == nullptr) return E_INVALIDARG;
        ISpDataKey* attributes = nullptr;
        HRESULT hr = newToken->OpenKey(TOKEN_ATTRIBUTES_KEY, &attributes);
        if (FAILED(hr)) return hr;
        if (attributes == nullptr) return E_UNEXPECTED;
        std::wstring voice;
        std::wstring firmware;
        hr = ReadTokenValue(attributes, TOKEN_VOICE_VALUE, voice);
        if (SUCCEEDED(hr)) hr = ReadTokenValue(attributes, TOKEN_FIRMWARE_VALUE, firmware);
        // Released here, before the result is checked, so that it is freed whether or not the two
        // reads succeeded.
        attributes->Release();
        if (FAILED(hr)) return hr;
        if (!IsPlainTag(firmware)) return E_INVALIDARG;

        // The fault set is looked up by firmware and voice joined with an underscore; a pair the
        // lookup rejects is refused.
        if (!StandinFaultsFor(firmware + L"_" + voice, faults)) return E_INVALIDARG;
        if (faults & FAULT_SET_TOKEN) return E_FAIL;
        // A fixed-audio voice never runs a board, so it needs neither the library nor firmware
        // files.
        if (!(faults & FAULT_FIXED_AUDIO)) {
            // CoreLibraryLoad clears the struct without freeing, so a library from an earlier
            // token has to go first.
            CoreLibraryFree(core);
            hr = CoreLibraryLoad(core);
            if (SUCCEEDED(hr)) hr = FirmwareLoad(firmware, images);
            if (FAILED(hr)) return hr;
        }
        // Taking the new reference before dropping the old one keeps the token alive when the same
        // token is set again.
        newToken->AddRef();
        if (token != nullptr) token->Release();
        token = newToken;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetObjectToken(ISpObjectToken** current) override {
        if (current == nullptr) return E_POINTER;
        *current = token;
        // The caller receives its own reference. With no token set it gets a null pointer and
        // S_FALSE, which still counts as success.
        if (token != nullptr) token->AddRef();
        return token != nullptr ? S_OK : S_FALSE;
    }

    HRESULT STDMETHODCALLTYPE GetOutputFormat(const GUID*, const WAVEFORMATEX*, GUID* formatId,
                                              WAVEFORMATEX** format) override {
        if (formatId == nullptr || format == nullptr) return E_POINTER;
        // The caller owns this block and frees it with CoTaskMemFree. The format it asked for is
        // ignored.
        WAVEFORMATEX* wave = static_cast<WAVEFORMATEX*>(CoTaskMemAlloc(sizeof(WAVEFORMATEX)));
        if (wave == nullptr) return E_OUTOFMEMORY;
        wave->wFormatTag = ENGINE_FORMAT_TAG;
        wave->nChannels = ENGINE_CHANNELS;
        wave->nSamplesPerSec = (faults & FAULT_FORMAT) ? FAULT_SAMPLE_RATE : ENGINE_SAMPLE_RATE;
        wave->wBitsPerSample = ENGINE_BITS_PER_SAMPLE;
        wave->nBlockAlign = ENGINE_CHANNELS * ENGINE_BITS_PER_SAMPLE / 8;
        // Computed from the fields just filled in, so the byte rate also agrees with the altered
        // sample rate.
        wave->nAvgBytesPerSec = wave->nSamplesPerSec * wave->nBlockAlign;
        wave->cbSize = 0;
        *formatId = SPDFID_WaveFormatEx;
        *format = wave;
        return S_OK;
    }

    // The order of the checks sets the priority: a crash comes before a failure, and a failure
    // before empty output. Only then is audio produced.
    HRESULT STDMETHODCALLTYPE Speak(DWORD, REFGUID, const WAVEFORMATEX*, const SPVTEXTFRAG* fragments,
                                    ISpTTSEngineSite* site) override {
        if (site == nullptr) return E_POINTER;
        if (token == nullptr) return E_UNEXPECTED;
        // As an engine that crashes the process: no unwinding, no exit handlers, no flush of buffered output.
        if (faults & FAULT_CRASH) TerminateProcess(GetCurrentProcess(), STANDIN_CRASH_EXIT_CODE);
        if (faults & FAULT_SPEAK_FAIL) return E_FAIL;
        if (faults & FAULT_SPEAK_EMPTY) return S_OK;
        HRESULT hr;
        if (faults & FAULT_FIXED_AUDIO) {
            // Static storage keeps a full second of samples off the stack. Write expects bytes,
            // which is what sizeof gives for the array.
            static int16_t fixed[FIXED_AUDIO_SAMPLES];
            for (int16_t& sample : fixed) sample = FIXED_AUDIO_LEVEL;
            ULONG written = 0;
            hr = site->Write(fixed, sizeof fixed, &written);
        } else {
            hr = BoardSpeak(core, images, BoardText(fragments), site);
        }
        // S_FALSE replaces only a successful result, so real errors still get through. It tells
        // callers that test SUCCEEDED from those that compare with S_OK.
        if (SUCCEEDED(hr) && (faults & FAULT_SPEAK_FALSE)) hr = S_FALSE;
        return hr;
    }

private:
    LONG refCount = 1;
    ISpObjectToken* token = nullptr;
    // Bit set chosen by SetObjectToken and 0 until then, which means normal behaviour.
    unsigned faults = 0;
    CoreLibrary core = {};
    FirmwareImages images;
};

class StandinFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refCount); }
    ULONG STDMETHODCALLTYPE Release() override { return DropReference(refCount, this); }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        // Aggregation is refused, because the engine has no way to delegate to an outer object.
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        StandinEngine* engine = new (std::nothrow) StandinEngine();
        if (engine == nullptr) return E_OUTOFMEMORY;
        HRESULT hr = engine->QueryInterface(iid, object);
        // Drops the creation reference. After a successful query the caller's reference keeps the
        // engine alive; after a failed one this call deletes it.
        engine->Release();
        return hr;
    }
    // No lock count is kept, so the call has no effect.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    LONG refCount = 1;
};

}  // namespace

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(clsid, EngineClassId)) return CLASS_E_CLASSNOTAVAILABLE;
    StandinFactory* factory = new (std::nothrow) StandinFactory();
    if (factory == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = factory->QueryInterface(iid, object);
    // As in CreateInstance, this leaves the caller holding the only reference, or deletes the
    // factory if the interface was not supported.
    factory->Release();
    return hr;
}
