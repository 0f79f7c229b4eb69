// ProbeVoice: factory, engine, token, output format, one Speak into a
// ProbeSite; every result goes into the ProbeResult, nothing is retried.
#include "probe.h"

#include "probe_objects.h"
#include <new>
#include <string>

namespace {

// Takes one table row through the engine's COM interfaces and records how far it got. A failing
// step releases what is held and returns at once, with pass still false. The token must be set
// before the output format is asked for, and that format is then handed to Speak. The site gathers
// the audio, whose length decides the verdict along with the format and the result of Speak.
const wchar_t TEST_SENTENCE[] = L"Phonara P N X 07 voice test.";
// The array size less its terminator: 28 units for this sentence. SAPI fragments carry a length,
// so the zero must not be counted as text.
constexpr ULONG TEST_SENTENCE_UNITS = sizeof(TEST_SENTENCE) / sizeof(TEST_SENTENCE[0]) - 1;
constexpr WORD US_ENGLISH = 0x409;
constexpr ULONG FULL_VOLUME = 100;

// One UTF-16 unit per byte: the table holds 7-bit ASCII only.
std::wstring WidenAscii(const char* text) {
    std::wstring wide;
    // Going through unsigned char prevents sign extension where char is signed.
    for (; *text != '\0'; ++text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
    return wide;
}

bool IsEngineFormat(const WAVEFORMATEX& format) {
    return format.wFormatTag == ENGINE_FORMAT_TAG && format.nChannels == ENGINE_CHANNELS &&
           format.nSamplesPerSec == ENGINE_SAMPLE_RATE && format.wBitsPerSample == ENGINE_BITS_PER_SAMPLE;
}

}  // namespace

ProbeResult ProbeVoice(DllGetClassObjectFn getClassObject, const VoiceEntry& entry) {
    // Zero equals S_OK, so a step never reached shows 0x00000000 in the report; formatOk and pass
    // start false and tell such a row apart.
    ProbeResult result = {};
    result.entry = &entry;

    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(EngineClassId, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    // A success code with a null pointer also ends the probe. speakHr then holds that success
    // code, but the row still fails.
    if (FAILED(hr) || factory == nullptr) {
        result.speakHr = hr;
        return result;
    }

    ISpTTSEngine* engine = nullptr;
    hr = factory->CreateInstance(nullptr, IID_ISpTTSEngine, reinterpret_cast<void**>(&engine));
    // The engine instance holds its own reference, so the factory is not needed past this point.
    factory->Release();
    if (FAILED(hr) || engine == nullptr) {
        result.speakHr = hr;
        return result;
    }

    ISpObjectWithToken* withToken = nullptr;
    hr = engine->QueryInterface(IID_ISpObjectWithToken, reinterpret_cast<void**>(&withToken));
    if (FAILED(hr) || withToken == nullptr) {
        result.speakHr = hr;
        engine->Release();
        return result;
    }

    ISpObjectToken* token = nullptr;
    // WidenAscii can throw when memory runs out, while CreateProbeToken returns null. Both cases
    // leave token null and share the exit below.
    try {
        token = CreateProbeToken(WidenAscii(entry.voiceId).c_str(), WidenAscii(entry.firmwareTag).c_str());
    } catch (const std::bad_alloc&) {
    }
    if (token == nullptr) {
        result.speakHr = E_OUTOFMEMORY;
        withToken->Release();
        engine->Release();
        return result;
    }

    // The token, then the token interface, then the engine: the engine goes last.
    auto releaseVoice = [&] {
        token->Release();
        withToken->Release();
        engine->Release();
    };
    result.setTokenHr = withToken->SetObjectToken(token);
    if (FAILED(result.setTokenHr)) {
        releaseVoice();
        return result;
    }

    GUID formatId = {};
    WAVEFORMATEX* format = nullptr;
    result.formatHr = engine->GetOutputFormat(&SPDFID_WaveFormatEx, nullptr, &formatId, &format);
    if (FAILED(result.formatHr) || format == nullptr) {
        releaseVoice();
        return result;
    }
    // A wrong format does not stop the probe: Speak still runs and its result is recorded, but
    // pass can no longer become true.
    result.formatOk = IsEngineFormat(*format);

    // Zeroing also clears the link to a next fragment, so the engine gets a list of exactly one.
    SPVTEXTFRAG fragment = {};
    fragment.State.eAction = SPVA_Speak;
    fragment.State.LangID = US_ENGLISH;
    fragment.State.Volume = FULL_VOLUME;
    fragment.pTextStart = TEST_SENTENCE;
    fragment.ulTextLen = TEST_SENTENCE_UNITS;

    ISpTTSEngineSite* site = CreateProbeSite();
    if (site == nullptr) {
        result.speakHr = E_OUTOFMEMORY;
    } else {
        result.speakHr = engine->Speak(0, SPDFID_WaveFormatEx, format, &fragment, site);
        // Read before the site is released, because the audio goes with it. At 20000 bytes per
        // second, 45000 bytes give 2.25 seconds.
        result.bytes = ProbeSiteAudioLength(site);
        result.seconds = static_cast<double>(result.bytes) / ENGINE_BYTES_PER_SECOND;
        // Success from Speak without any audio counts as a failure.
        result.pass = SUCCEEDED(result.speakHr) && result.formatOk && result.bytes != 0;
        site->Release();
    }
    // GetOutputFormat hands over memory that the caller frees, and Speak still needs it, so it is
    // freed only here.
    CoTaskMemFree(format);
    releaseVoice();
    return result;
}
