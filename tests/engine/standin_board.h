// The stand-in engine's use of the core library: loading it and a firmware
// pair by name at run time, and speaking text on a board into a SAPI site.
#ifndef PNX07_STANDIN_BOARD_H
#define PNX07_STANDIN_BOARD_H

#include "sapi_ddk.h"
#include "pnx07.h"  // declarations only: the core is loaded with LoadLibrary

#include <cstdint>
#include <string>
#include <vector>

struct CoreLibrary {
    HMODULE module;
    decltype(&pnx07_create) create;
    decltype(&pnx07_destroy) destroy;
    decltype(&pnx07_feed_text) feedText;
    decltype(&pnx07_run_samples) runSamples;
    decltype(&pnx07_is_idle) isIdle;
};

struct FirmwareImages {
    std::vector<uint8_t> rom;   // 68000 image
    std::vector<uint16_t> dsp;  // DSP program words
};

// PNX07_CORE_DLL when set, else pnx07_x64.dll / pnx07_x86.dll beside this library.
HRESULT CoreLibraryLoad(CoreLibrary& core);
void CoreLibraryFree(CoreLibrary& core);

// pnx07_<tag>.rom and pnx07_<tag>.dsp from PNX07_ROM_DIR, else beside this library.
HRESULT FirmwareLoad(const std::wstring& tag, FirmwareImages& images);

// Feeds the text to a new board and writes its samples to the site until the
// board is idle and quiet; trailing silence is not written.
HRESULT BoardSpeak(const CoreLibrary& core, const FirmwareImages& images, const std::string& text,
                   ISpTTSEngineSite* site);

#endif
