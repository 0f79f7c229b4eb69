// Initialising and resetting a DSP record.
#include "dsp.h"
#include <string.h>

void dsp_init(Dsp* dsp, const uint16_t* image, int32_t words, void* user,
              DspInCallback in_callback, DspOutCallback out_callback, DspBioCallback bio_callback)
{
    // Clearing the whole record zeroes the memories, every register, the
    // stack and the flags at once (and the alignment gaps, which saved states carry).
    memset(dsp, 0, sizeof *dsp);
    size_t count = words < 0 ? 0 : (size_t)words;
    if (count > DSP_PROGRAM_WORDS) count = DSP_PROGRAM_WORDS;
    if (image) memcpy(dsp->program, image, count * sizeof dsp->program[0]);
    dsp->held_in_reset = 1;
    dsp->st = DSP_ST_RESET;
    dsp->user = user;
    dsp->in_callback = in_callback;
    dsp->out_callback = out_callback;
    dsp->bio_callback = bio_callback;
}

void dsp_reset(Dsp* dsp)
{
    dsp->held_in_reset = 1;
    dsp->pc = 0;
    dsp->acc = 0;
    dsp->int_request = 0;
    dsp->st = DSP_ST_RESET;
}
