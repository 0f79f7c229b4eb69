// A record as a damaged saved state may leave it: every field at its widest
// value. Every instruction word must still stay inside the record (the
// sanitizer build sees any access outside the heap block) and leave pc 12 bits wide.
#include <memory>
#include <string.h>
#include "dsp_rig.h"

namespace {

const int32_t RUN_BUDGET = 8;

TEST(DspDamagedState, EveryWordStaysInsideTheRecord)
{
    DspRig rig;
    rig_start(rig);
    std::unique_ptr<Dsp> d(new Dsp);
    for (uint32_t word = 0; word <= 0xFFFF; word++) {
        for (int32_t request : { 0, 1 }) {
            for (bool run : { false, true }) {
                memset(d.get(), 0xFF, sizeof *d);
                d->user = &rig;
                d->in_callback = rig_in;
                d->out_callback = rig_out;
                d->bio_callback = rig_bio;
                d->int_request = request;
                d->st = (uint16_t)(d->st & ~DSP_ST_INTM);
                d->opcode = 0;                          // holds no interrupt back
                d->program[DSP_PROGRAM_MASK] = (uint16_t)word;      // pc 0xFFFF fetches here
                d->program[DSP_INT_VECTOR] = (uint16_t)word;
                if (run) {
                    // The word and a few more steps, through dsp_run.
                    ASSERT_LE(dsp_run(d.get(), RUN_BUDGET), 0) << std::hex << word;
                } else {
                    ASSERT_GE(dsp_step(d.get()), 1) << std::hex << word;
                }
                ASSERT_LE(d->pc, DSP_PROGRAM_MASK) << std::hex << word;
            }
        }
    }
}

}  // namespace
