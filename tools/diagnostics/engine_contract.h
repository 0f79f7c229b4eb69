// What the diagnostics tool relies on of the outside speech engine: its library
// name, its class, and the token attributes through which it learns its voice.
#ifndef PNX07_ENGINE_CONTRACT_H
#define PNX07_ENGINE_CONTRACT_H

#include "sapi_ddk.h"

// {5A1C7E39-2B64-4F0D-9C83-71E2D4B6A05F}
EXTERN_C const CLSID EngineClassId;

#define ENGINE_LIBRARY_NAME L"PhonaraPnx07SAPI.dll"

// The token's key and values that name the voice and its firmware.
#define TOKEN_ATTRIBUTES_KEY L"Attributes"
#define TOKEN_VOICE_VALUE L"PnxVoice"
#define TOKEN_FIRMWARE_VALUE L"PnxFirmware"

// The one output format the engine speaks: 16-bit PCM mono at 10000 Hz.
constexpr WORD ENGINE_FORMAT_TAG = WAVE_FORMAT_PCM;
constexpr WORD ENGINE_CHANNELS = 1;
constexpr DWORD ENGINE_SAMPLE_RATE = 10000;
constexpr WORD ENGINE_BITS_PER_SAMPLE = 16;
constexpr double ENGINE_BYTES_PER_SECOND = 20000.0;

// The standard in-process class-object entry of a COM library.
typedef HRESULT(STDAPICALLTYPE* DllGetClassObjectFn)(REFCLSID clsid, REFIID iid, void** object);

#endif
