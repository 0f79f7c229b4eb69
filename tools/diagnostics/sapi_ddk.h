// SAPI 5 engine-side declarations that mingw-w64's sapi.h lacks: the engine and
// its output site, the text fragment list, and the SAPI result codes used here.
// Identifiers, method order and field order are those of the public SAPI 5 DDK,
// so a real engine built with the official headers works with this code.
#ifndef PNX07_SAPI_DDK_H
#define PNX07_SAPI_DDK_H

#include <windows.h>
#include <objbase.h>
#include <mmreg.h>
#include <sapi.h>
#include <cstddef>

#ifndef SPERR_NO_MORE_ITEMS
#define SPERR_NO_MORE_ITEMS ((HRESULT)0x80045039L)
#endif
#ifndef SPERR_NOT_FOUND
#define SPERR_NOT_FOUND ((HRESULT)0x8004503AL)
#endif

// One run of text with one voice state; the engine walks the list by pNext.
struct SPVTEXTFRAG {
    SPVTEXTFRAG* pNext;
    SPVSTATE State;
    LPCWSTR pTextStart;
    ULONG ulTextLen;
    ULONG ulTextSrcOffset;
};

typedef enum SPVSKIPTYPE { SPVST_SENTENCE = 1 } SPVSKIPTYPE;

// Bits of ISpTTSEngineSite::GetActions.
typedef enum SPVESACTIONS {
    SPVES_CONTINUE = 0,
    SPVES_ABORT = 1,
    SPVES_SKIP = 2,
    SPVES_RATE = 4,
    SPVES_VOLUME = 8
} SPVESACTIONS;

EXTERN_C const IID IID_ISpTTSEngineSite;
EXTERN_C const IID IID_ISpTTSEngine;

// Where the engine delivers its audio and asks whether to stop, skip or adjust.
MIDL_INTERFACE("9880499B-CCE9-11D2-B503-00C04F797396")
ISpTTSEngineSite : public ISpEventSink {
    virtual DWORD STDMETHODCALLTYPE GetActions() = 0;
    virtual HRESULT STDMETHODCALLTYPE Write(const void* pBuff, ULONG cb, ULONG* pcbWritten) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRate(long* pRateAdjust) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVolume(USHORT* pusVolume) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSkipInfo(SPVSKIPTYPE* peType, long* plNumItems) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompleteSkip(long lNumSkipped) = 0;
};
__CRT_UUID_DECL(ISpTTSEngineSite, 0x9880499b, 0xcce9, 0x11d2, 0xb5, 0x03, 0x00, 0xc0, 0x4f, 0x79, 0x73, 0x96)

// A text-to-speech engine: renders a fragment list into a site.
MIDL_INTERFACE("A74D7C8E-4CC5-4F2F-A6EB-804DEE18500E")
ISpTTSEngine : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Speak(DWORD dwSpeakFlags, REFGUID rguidFormatId,
                                            const WAVEFORMATEX* pWaveFormatEx,
                                            const SPVTEXTFRAG* pTextFragList,
                                            ISpTTSEngineSite* pOutputSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetOutputFormat(const GUID* pTargetFmtId,
                                                      const WAVEFORMATEX* pTargetWaveFormatEx,
                                                      GUID* pOutputFormatId,
                                                      WAVEFORMATEX** ppCoMemOutputWaveFormatEx) = 0;
};
__CRT_UUID_DECL(ISpTTSEngine, 0xa74d7c8e, 0x4cc5, 0x4f2f, 0xa6, 0xeb, 0x80, 0x4d, 0xee, 0x18, 0x50, 0x0e)

// The structures cross the boundary to an engine built elsewhere, so their
// layout must match the official headers in both builds.
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is packed to 18 bytes");
static_assert(offsetof(WAVEFORMATEX, nSamplesPerSec) == 4, "WAVEFORMATEX layout");
static_assert(offsetof(WAVEFORMATEX, wBitsPerSample) == 14, "WAVEFORMATEX layout");
static_assert(sizeof(SPVPITCH) == 8, "SPVPITCH layout");
#if defined(_WIN64)
static_assert(sizeof(SPVSTATE) == 72, "SPVSTATE layout (64-bit)");
static_assert(offsetof(SPVSTATE, Volume) == 16, "SPVSTATE layout (64-bit)");
static_assert(offsetof(SPVSTATE, pPhoneIds) == 32, "SPVSTATE layout (64-bit)");
static_assert(offsetof(SPVSTATE, ePartOfSpeech) == 40, "SPVSTATE layout (64-bit)");
static_assert(offsetof(SPVSTATE, Context) == 48, "SPVSTATE layout (64-bit)");
static_assert(sizeof(SPVTEXTFRAG) == 96, "SPVTEXTFRAG layout (64-bit)");
static_assert(offsetof(SPVTEXTFRAG, State) == 8, "SPVTEXTFRAG layout (64-bit)");
static_assert(offsetof(SPVTEXTFRAG, pTextStart) == 80, "SPVTEXTFRAG layout (64-bit)");
static_assert(offsetof(SPVTEXTFRAG, ulTextLen) == 88, "SPVTEXTFRAG layout (64-bit)");
static_assert(offsetof(SPVTEXTFRAG, ulTextSrcOffset) == 92, "SPVTEXTFRAG layout (64-bit)");
#else
static_assert(sizeof(SPVSTATE) == 52, "SPVSTATE layout (32-bit)");
static_assert(offsetof(SPVSTATE, Volume) == 16, "SPVSTATE layout (32-bit)");
static_assert(offsetof(SPVSTATE, pPhoneIds) == 32, "SPVSTATE layout (32-bit)");
static_assert(offsetof(SPVSTATE, ePartOfSpeech) == 36, "SPVSTATE layout (32-bit)");
static_assert(offsetof(SPVSTATE, Context) == 40, "SPVSTATE layout (32-bit)");
static_assert(sizeof(SPVTEXTFRAG) == 68, "SPVTEXTFRAG layout (32-bit)");
static_assert(offsetof(SPVTEXTFRAG, State) == 4, "SPVTEXTFRAG layout (32-bit)");
static_assert(offsetof(SPVTEXTFRAG, pTextStart) == 56, "SPVTEXTFRAG layout (32-bit)");
static_assert(offsetof(SPVTEXTFRAG, ulTextLen) == 60, "SPVTEXTFRAG layout (32-bit)");
static_assert(offsetof(SPVTEXTFRAG, ulTextSrcOffset) == 64, "SPVTEXTFRAG layout (32-bit)");
#endif
static_assert(sizeof(SPVSKIPTYPE) == 4 && sizeof(SPVESACTIONS) == 4, "enums are 32-bit");

#endif
