// Firmware fuzzing: arbitrary 68000 and DSP images and arbitrary host text.
// Whatever the firmware does (odd addresses, double faults, illegal
// instructions, runaway DSP code), the board must run its samples and stay
// inside its record.
#include <string.h>
#include <vector>
#include "fuzz_firmware_images.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"
#include "pnx07.h"

namespace {

const int RUNS = 4;
const int SAMPLES_PER_RUN = 100;
const size_t MAX_ROM_PREFIX = 4096;
const int MAX_DSP_WORDS = 4096;

}  // namespace

void fuzz_firmware_one(const uint8_t* data, size_t size) {
    FuzzInput in = {data, size, 0};

    // The input's ROM bytes go over the fixed image, so that short inputs
    // still start with sane vectors unless they overwrite them.
    std::vector<uint8_t> rom = fuzz_rom_image();
    uint32_t rom_at = fuzz_u16(in) & ~1u;
    size_t got = 0;
    const uint8_t* bytes = fuzz_bytes(in, fuzz_u16(in) % (MAX_ROM_PREFIX + 1), &got);
    for (size_t i = 0; i < got; i++) rom[(rom_at + i) % rom.size()] = bytes[i];

    int dsp_words = 1 + fuzz_u16(in) % MAX_DSP_WORDS;
    std::vector<uint16_t> dsp = fuzz_dsp_image();
    dsp.resize((size_t)dsp_words, 0);
    for (int i = 0; i < dsp_words && fuzz_left(in) >= 2 + 16; i++) dsp[(size_t)i] = fuzz_u16(in);

    Machine* m = pnx07_create(rom.data(), (int32_t)rom.size(), dsp.data(), dsp_words);
    if (!m) __builtin_trap();
    std::vector<int16_t> out(SAMPLES_PER_RUN);
    for (int run = 0; run < RUNS; run++) {
        const uint8_t* text = fuzz_bytes(in, fuzz_left(in) / (size_t)(RUNS - run), &got);
        pnx07_feed_text(m, text, (int32_t)got);
        if (pnx07_run_samples(m, out.data(), SAMPLES_PER_RUN) != SAMPLES_PER_RUN) __builtin_trap();
        uint8_t tx[256];
        pnx07_read_host_tx(m, tx, (int32_t)sizeof tx);
        // At full volume every sample is a 12-bit DAC word: its low 4 bits are 0.
        for (int16_t s : out)
            if (s & 0xF) __builtin_trap();
    }
    pnx07_destroy(m);
}
