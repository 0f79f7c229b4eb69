// Core library and firmware loading, and the run of one utterance on a board.
#include "standin_board.h"

#include <algorithm>
#include <cstdio>

namespace {

// Binds the core library's five entry points at run time, reads a firmware pair into memory and
// plays one text on a machine created for that call. A caller needs a successful CoreLibraryLoad
// and FirmwareLoad before BoardSpeak, and must keep the library loaded while it runs. Failures
// travel back as HRESULT values. The helpers find the default folder, apply environment overrides
// and turn sample counts into byte counts.
constexpr DWORD PATH_UNITS = 260;
// The smallest ROM accepted, 256 KiB; a longer file passes as well.
constexpr size_t ROM_BYTES = 0x40000;
constexpr size_t DSP_MAX_WORDS = 4096;
constexpr int32_t BLOCK_SAMPLES = 1000;       // 0.1 s of board time per run
constexpr int32_t MAX_SAMPLES = 10000 * 120;  // a board still busy after two minutes is stuck

#if defined(_WIN64)
const wchar_t CORE_LIBRARY_NAME[] = L"pnx07_x64.dll";
#else
const wchar_t CORE_LIBRARY_NAME[] = L"pnx07_x86.dll";
#endif

// This library's own folder.
std::wstring EngineFolder() {
    // Looking the module up by an address inside it finds this DLL and not the host program. The
    // flag leaves the reference count unchanged, so there is no handle to free.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&EngineFolder), &self);
    wchar_t path[PATH_UNITS] = {};
    DWORD length = GetModuleFileNameW(self, path, PATH_UNITS);
    std::wstring folder(path, length);
    size_t separator = folder.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring(L".") : folder.substr(0, separator);
}

// The variable's value, or the fallback when it is unset, empty or too long.
std::wstring EnvironmentOr(const wchar_t* name, const std::wstring& fallback) {
    wchar_t value[PATH_UNITS] = {};
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed. So 0 means unset or empty, and 260 or more means too long.
    DWORD length = GetEnvironmentVariableW(name, value, PATH_UNITS);
    return length == 0 || length >= PATH_UNITS ? fallback : std::wstring(value);
}

// Call this directly after the failing call, since another API call may replace the last error.
HRESULT LastErrorResult() { return HRESULT_FROM_WIN32(GetLastError()); }

HRESULT ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& bytes) {
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    bytes.clear();
    uint8_t chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end of the file and on an error. Only ferror tells them apart,
    // and it must be asked before fclose.
    bool failed = ferror(file) != 0;
    fclose(file);
    return failed ? HRESULT_FROM_WIN32(ERROR_READ_FAULT) : S_OK;
}

// The function type is deduced from the field passed in, which takes it from the core's header.
// The cast cannot check that the loaded library really has that signature.
template <class Function>
bool FindExport(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return function != nullptr;
}

HRESULT WriteSamples(ISpTTSEngineSite* site, const int16_t* samples, size_t count) {
    ULONG written = 0;
    return site->Write(samples, static_cast<ULONG>(count * sizeof(int16_t)), &written);
}

}  // namespace

// The struct is cleared without freeing, so a module it already holds must be freed first. On
// success all five pointers are set; on failure the struct is left empty.
HRESULT CoreLibraryLoad(CoreLibrary& core) {
    core = {};
    std::wstring path = EnvironmentOr(L"PNX07_CORE_DLL", EngineFolder() + L"\\" + CORE_LIBRARY_NAME);
    core.module = LoadLibraryW(path.c_str());
    if (core.module == nullptr) return LastErrorResult();
    if (!FindExport(core.module, "pnx07_create", core.create) ||
        !FindExport(core.module, "pnx07_destroy", core.destroy) ||
        !FindExport(core.module, "pnx07_feed_text", core.feedText) ||
        !FindExport(core.module, "pnx07_run_samples", core.runSamples) ||
        !FindExport(core.module, "pnx07_is_idle", core.isIdle)) {
        CoreLibraryFree(core);
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    }
    return S_OK;
}

// The function pointers are cleared with the module because they point into it. A second call does
// nothing.
void CoreLibraryFree(CoreLibrary& core) {
    if (core.module != nullptr) FreeLibrary(core.module);
    core = {};
}

// Use the images only after S_OK, because rom is filled before the DSP file has been read and
// checked.
HRESULT FirmwareLoad(const std::wstring& tag, FirmwareImages& images) {
    std::wstring folder = EnvironmentOr(L"PNX07_ROM_DIR", EngineFolder());
    std::wstring stem = folder + L"\\pnx07_" + tag;
    HRESULT hr = ReadWholeFile(stem + L".rom", images.rom);
    if (FAILED(hr)) return hr;
    std::vector<uint8_t> dspBytes;
    hr = ReadWholeFile(stem + L".dsp", dspBytes);
    if (FAILED(hr)) return hr;
    if (images.rom.size() < ROM_BYTES || dspBytes.empty() || dspBytes.size() % 2 != 0 ||
        dspBytes.size() / 2 > DSP_MAX_WORDS) {
        return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    }
    images.dsp.resize(dspBytes.size() / 2);
    for (size_t i = 0; i < images.dsp.size(); ++i) {
        // DSP words are stored low byte first: the bytes 34 12 become 0x1234.
        images.dsp[i] = static_cast<uint16_t>(dspBytes[2 * i] | dspBytes[2 * i + 1] << 8);
    }
    return S_OK;
}

HRESULT BoardSpeak(const CoreLibrary& core, const FirmwareImages& images, const std::string& text,
                   ISpTTSEngineSite* site) {
    Machine* machine = core.create(images.rom.data(), static_cast<int32_t>(images.rom.size()),
                                   images.dsp.data(), static_cast<int32_t>(images.dsp.size()));
    if (machine == nullptr) return E_FAIL;

    static const int16_t silence[BLOCK_SAMPLES] = {};
    int16_t block[BLOCK_SAMPLES];
    size_t fed = 0;
    size_t heldSilence = 0;  // silent samples not yet written: written only if sound follows
    HRESULT hr = S_OK;
    // Every way out of this loop is a break, so the machine is always destroyed below.
    for (int32_t produced = 0;; produced += BLOCK_SAMPLES) {
        if (produced >= MAX_SAMPLES) {
            hr = E_FAIL;
            break;
        }
        // An abort ends the loop with hr still S_OK, and silence held back is dropped.
        if (site->GetActions() & SPVES_ABORT) break;
        if (fed < text.size()) {
            // The core may take only part of the text. The rest is offered again before the next
            // block.
            fed += core.feedText(machine, reinterpret_cast<const uint8_t*>(text.data() + fed),
                                 static_cast<int32_t>(text.size() - fed));
        }
        core.runSamples(machine, block, BLOCK_SAMPLES);
        int32_t last = BLOCK_SAMPLES - 1;
        while (last >= 0 && block[last] == 0) --last;
        if (last < 0) {
            heldSilence += BLOCK_SAMPLES;
            // Idle counts only after a fully silent block and once all the text is fed; before
            // that the board may just be waiting for more.
            if (fed == text.size() && core.isIdle(machine)) break;
            continue;
        }
        // Sound has followed, so the held silence was a pause and is written first. 2500 held
        // samples go out as 1000, 1000 and 500.
        while (heldSilence > 0 && SUCCEEDED(hr)) {
            size_t count = std::min<size_t>(heldSilence, BLOCK_SAMPLES);
            hr = WriteSamples(site, silence, count);
            heldSilence -= count;
        }
        if (SUCCEEDED(hr)) hr = WriteSamples(site, block, last + 1);
        if (FAILED(hr)) break;
        // The held count is 0 here, so the block's silent tail replaces it. If the last sound is
        // at index 699, 700 samples are written and 300 held.
        heldSilence = BLOCK_SAMPLES - 1 - last;
    }
    core.destroy(machine);
    return hr;
}
