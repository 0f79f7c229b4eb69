// Restore fuzzing: a genuine state of a running machine, patched at input-chosen
// offsets, is restored into a second machine, which then runs. Restore must
// refuse what it cannot take, and nothing may read or write outside the record.
#include <string.h>
#include <vector>
#include "fuzz_firmware_images.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"
#include "pnx07.h"

namespace {

const int SAMPLES_BEFORE_SAVE = 300;
const int SAMPLES_AFTER_RESTORE = 200;

}  // namespace

void fuzz_restore_one(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> rom = fuzz_rom_image();
    static const std::vector<uint16_t> dsp = fuzz_dsp_image();
    FuzzInput in = {data, size, 0};

    Machine* saver = pnx07_create(rom.data(), (int32_t)rom.size(), dsp.data(), (int32_t)dsp.size());
    Machine* target = pnx07_create(rom.data(), (int32_t)rom.size(), dsp.data(), (int32_t)dsp.size());
    if (!saver || !target) __builtin_trap();

    std::vector<int16_t> out(SAMPLES_BEFORE_SAVE);
    static const uint8_t text[] = "fuzz";
    pnx07_feed_text(saver, text, (int32_t)sizeof text);
    pnx07_run_samples(saver, out.data(), 1 + fuzz_u8(in) % SAMPLES_BEFORE_SAVE);

    const int32_t state_size = pnx07_state_size();
    std::vector<uint8_t> state((size_t)state_size);
    if (pnx07_state_save(saver, state.data(), state_size) != state_size) __builtin_trap();

    // Patches: offset (past the 32-byte header), length, bytes.
    while (fuzz_left(in) > 0) {
        uint32_t offset = 32 + fuzz_u32(in) % (uint32_t)(state_size - 32);
        size_t got = 0;
        const uint8_t* bytes = fuzz_bytes(in, fuzz_u8(in) % 16 + 1, &got);
        for (size_t i = 0; i < got && offset + i < state.size(); i++) state[offset + i] = bytes[i];
    }

    // Restore into the machine that is not current, and into the current one.
    Machine* order[2] = {saver, target};
    for (Machine* m : order) {
        if (pnx07_state_restore(m, state.data(), state_size) == 1) {
            std::vector<int16_t> after(SAMPLES_AFTER_RESTORE);
            static const uint8_t more[] = "again";
            pnx07_feed_text(m, more, (int32_t)sizeof more);
            pnx07_run_samples(m, after.data(), (int32_t)after.size());
            uint8_t tx[64];
            pnx07_read_host_tx(m, tx, (int32_t)sizeof tx);
            pnx07_is_idle(m);
        }
    }
    pnx07_destroy(target);
    pnx07_destroy(saver);
}
