/* The PNX-07 board emulator: the core library's exported interface.
 * One thread drives every machine, or the caller serialises all calls. */
#ifndef PNX07_H
#define PNX07_H

#include <stdint.h>

#if defined(_WIN32) && defined(PNX07_BUILDING_DLL)
#  define PNX07_API __declspec(dllexport)
#elif defined(_WIN32)
#  define PNX07_API
#else
#  define PNX07_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The board behind a handle; opaque to callers. */
typedef struct Machine Machine;

/* Creation, reset, destruction and version. */

/* Copies the first 0x40000 bytes of `rom` (rom_len >= 0x40000) and the
 * 1 to 4096 words of `dsp_program`; returns null on bad input. The new
 * machine is reset and current. */
PNX07_API Machine* pnx07_create(const uint8_t* rom, int32_t rom_len, const uint16_t* dsp_program,
                                int32_t dsp_words);
PNX07_API void pnx07_reset(Machine* machine);
PNX07_API void pnx07_destroy(Machine* machine);
/* Always the same static text. */
PNX07_API const char* pnx07_version(void);

/* Host serial link (DUART channel B). */

/* Queues up to `length` bytes of host text; returns how many were taken. */
PNX07_API int32_t pnx07_feed_text(Machine* machine, const uint8_t* text, int32_t length);
/* Takes up to `max` bytes that the firmware transmitted; returns how many. */
PNX07_API int32_t pnx07_read_host_tx(Machine* machine, uint8_t* buffer, int32_t max);

/* Runs the board until `count` samples (10000 per second) are in `out`;
 * returns `count`, or 0 on bad arguments. */
PNX07_API int32_t pnx07_run_samples(Machine* machine, int16_t* out, int32_t count);

/* Status queries and volume. */
PNX07_API int32_t pnx07_is_idle(Machine* machine);    /* 1 for a null machine */
PNX07_API int32_t pnx07_input_idle(Machine* machine); /* 1 for a null machine */
PNX07_API int32_t pnx07_dsp_active(Machine* machine);
PNX07_API int32_t pnx07_get_led(Machine* machine);
PNX07_API int32_t pnx07_infifo_count(Machine* machine);
PNX07_API int32_t pnx07_outfifo_count(Machine* machine);
PNX07_API int32_t pnx07_pending_text(Machine* machine);
PNX07_API int32_t pnx07_unmapped_accesses(Machine* machine);
PNX07_API int32_t pnx07_outfifo_underruns(Machine* machine);
PNX07_API int32_t pnx07_dac_ticks(Machine* machine);
/* Board time since the last create or reset, in seconds. */
PNX07_API double pnx07_time_seconds(Machine* machine);
/* Stores the big-endian long at a 68000 RAM address; 1 on success, 0 when
 * `out` is null or the four bytes are not all in RAM. */
PNX07_API int32_t pnx07_read_ram32(Machine* machine, uint32_t address, uint32_t* out);
/* Volume in percent, clamped to 0..100. */
PNX07_API void pnx07_set_volume(Machine* machine, int32_t volume);
PNX07_API int32_t pnx07_get_volume(Machine* machine);
/* The DUART counter/timer; each non-null pointer receives its value. */
PNX07_API void pnx07_debug_duart(Machine* machine, int32_t* running, int32_t* value, int32_t* ready,
                                 int32_t* acr, int32_t* imr, double* clock);

/* Saved state: valid only for the same build loaded at the same address. */
PNX07_API int32_t pnx07_state_size(void);
/* Returns the size written, or 0 (nothing written) when `len` is too small. */
PNX07_API int32_t pnx07_state_save(Machine* machine, uint8_t* buffer, int32_t len);
/* Returns 1 when the state was taken, 0 when refused (machine unchanged). */
PNX07_API int32_t pnx07_state_restore(Machine* machine, const uint8_t* buffer, int32_t len);

#ifdef __cplusplus
}
#endif

#endif
