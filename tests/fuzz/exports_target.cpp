// Export fuzzing: every export, in an input-chosen order, with input-chosen
// arguments (null and negative ones included), over three machine slots.
#include <string.h>
#include <vector>
#include "fuzz_firmware_images.h"
#include "fuzz_input.h"
#include "fuzz_targets.h"
#include "pnx07.h"

namespace {

// Decodes the input into at most 64 calls on three machine slots and traps when a result breaks
// the bounds expected of it. Each operation starts with two bytes: the operation, then a selector
// whose remainder by 3 picks the slot and whose single bits turn on variants such as null
// pointers. Some operations draw further bytes for lengths, addresses or values. Machines and the
// last saved state carry over from one operation to the next, so the order of calls matters, and
// the remaining machines are destroyed at the end.
const int SLOTS = 3;
const int MAX_OPS = 64;
const int MAX_SAMPLES = 3000;

// OP_COUNT must stay last, since it is the modulus for the operation byte. Adding or reordering
// entries changes which calls an existing input makes.
enum Op {
    OP_CREATE, OP_CREATE_BAD, OP_RESET, OP_DESTROY, OP_VERSION, OP_FEED, OP_READ_TX, OP_RUN,
    OP_IS_IDLE, OP_INPUT_IDLE, OP_DSP_ACTIVE, OP_LED, OP_INFIFO, OP_OUTFIFO, OP_PENDING,
    OP_UNMAPPED, OP_UNDERRUNS, OP_TICKS, OP_TIME, OP_READ_RAM, OP_SET_VOLUME, OP_GET_VOLUME,
    OP_DEBUG_DUART, OP_STATE_SIZE, OP_SAVE, OP_RESTORE, OP_COUNT
};

// A length that is often small, sometimes zero or negative, rarely large.
int32_t fuzz_length(FuzzInput& in, int32_t large) {
    // The low two bits choose the range and, for the small one, the other six give the value: 20
    // selects case 0 and yields 20 / 4 - 8 = -3. That case spans -8 to 55.
    uint8_t kind = fuzz_u8(in);
    switch (kind % 4) {
    case 0: return (int32_t)(kind / 4) - 8;
    case 1: return (int32_t)fuzz_u8(in);
    case 2: return (int32_t)(fuzz_u32(in) % (uint32_t)(large + 1));
    // Any 32-bit pattern, so callers must clamp the upper end to their buffer; negative values are
    // meant to get through.
    default: return (int32_t)fuzz_u32(in);
    }
}

}  // namespace

void fuzz_exports_one(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> rom = fuzz_rom_image();
    static const std::vector<uint16_t> dsp = fuzz_dsp_image();
    const int32_t state_size = pnx07_state_size();
    FuzzInput in = {data, size, 0};
    Machine* slot[SLOTS] = {nullptr, nullptr, nullptr};
    std::vector<uint8_t> saved;
    // Longer than the 65536 bytes that OP_PENDING allows as pending text, so a single feed can
    // offer more than that.
    std::vector<uint8_t> text(70000, 'a');
    std::vector<int16_t> out(MAX_SAMPLES);

    for (int n = 0; n < MAX_OPS && fuzz_left(in) > 0; n++) {
        uint8_t op = fuzz_u8(in) % OP_COUNT;
        uint8_t which = fuzz_u8(in);
        Machine* m = slot[which % SLOTS];  // may be null: every export must take that
        switch (op) {
        case OP_CREATE:
            // Only an empty slot is filled; overwriting an occupied one would leak its machine.
            if (!slot[which % SLOTS])
                slot[which % SLOTS] = pnx07_create(rom.data(), (int32_t)rom.size(), dsp.data(), (int32_t)dsp.size());
            break;
        case OP_CREATE_BAD: {
            // Real buffers are passed only with lengths they really have.
            static const std::vector<uint16_t> program(4097, 0xF900);
            // Lengths up to 4097 words reach one past the 4096 accepted below. A large positive
            // ROM draw is clamped to exactly the full image size, the only ROM length that can
            // pass.
            int32_t rom_len = fuzz_length(in, FUZZ_ROM_BYTES);
            int32_t words = fuzz_length(in, 4097);
            if (rom_len > (int32_t)rom.size()) rom_len = (int32_t)rom.size();
            if (words > (int32_t)program.size()) words = (int32_t)program.size();
            bool null_rom = which & 8, null_dsp = which & 16;
            Machine* made = pnx07_create(null_rom ? nullptr : rom.data(), rom_len,
                                         null_dsp ? nullptr : program.data(), words);
            bool valid = !null_rom && !null_dsp && rom_len >= FUZZ_ROM_BYTES && words >= 1 && words <= 4096;
            if ((made != nullptr) != valid) __builtin_trap();
            // A machine made here is kept if its slot is empty and otherwise destroyed at once, so
            // none is leaked.
            if (made && !slot[which % SLOTS]) slot[which % SLOTS] = made;
            else pnx07_destroy(made);
            break;
        }
        case OP_RESET: pnx07_reset(m); break;
        case OP_DESTROY:
            pnx07_destroy(m);
            // Cleared so that neither a later operation nor the final loop destroys the same
            // machine twice.
            slot[which % SLOTS] = nullptr;
            break;
        case OP_VERSION: if (!pnx07_version()) __builtin_trap(); break;
        case OP_FEED: {
            int32_t len = fuzz_length(in, (int32_t)text.size());
            if (len > (int32_t)text.size()) len = (int32_t)text.size();
            int32_t took = pnx07_feed_text(m, (which & 8) ? nullptr : text.data(), len);
            // A zero or negative length must take nothing.
            if (took < 0 || took > (len > 0 ? len : 0)) __builtin_trap();
            break;
        }
        case OP_READ_TX: {
            uint8_t buf[512];
            int32_t max = fuzz_length(in, (int32_t)sizeof buf);
            if (max > (int32_t)sizeof buf) max = (int32_t)sizeof buf;
            int32_t got = pnx07_read_host_tx(m, (which & 8) ? nullptr : buf, max);
            if (got < 0 || got > (max > 0 ? max : 0)) __builtin_trap();
            break;
        }
        case OP_RUN: {
            int32_t count = fuzz_length(in, MAX_SAMPLES);
            if (count > MAX_SAMPLES) count = MAX_SAMPLES;
            int32_t made = pnx07_run_samples(m, (which & 8) ? nullptr : out.data(), count);
            // The count must match exactly: all samples asked for, or 0 for a null machine, a null
            // buffer or a count that is not positive.
            int32_t expect = (m && !(which & 8) && count > 0) ? count : 0;
            if (made != expect) __builtin_trap();
            break;
        }
        // A null machine must report idle (1); for a real one either answer is accepted.
        case OP_IS_IDLE: if (!m && pnx07_is_idle(m) != 1) __builtin_trap(); pnx07_is_idle(m); break;
        case OP_INPUT_IDLE: if (!m && pnx07_input_idle(m) != 1) __builtin_trap(); break;
        case OP_DSP_ACTIVE: pnx07_dsp_active(m); break;
        // The unsigned cast turns a negative result into a huge one, so one comparison checks both
        // ends of the range. The FIFO and pending-text checks below do the same.
        case OP_LED: if ((uint32_t)pnx07_get_led(m) > 255) __builtin_trap(); break;
        case OP_INFIFO: if ((uint32_t)pnx07_infifo_count(m) > 32) __builtin_trap(); break;
        case OP_OUTFIFO: if ((uint32_t)pnx07_outfifo_count(m) > 16) __builtin_trap(); break;
        case OP_PENDING: if ((uint32_t)pnx07_pending_text(m) > 65536) __builtin_trap(); break;
        case OP_UNMAPPED: pnx07_unmapped_accesses(m); break;
        case OP_UNDERRUNS: pnx07_outfifo_underruns(m); break;
        case OP_TICKS: pnx07_dac_ticks(m); break;
        case OP_TIME: if (pnx07_time_seconds(m) < 0.0) __builtin_trap(); break;
        case OP_READ_RAM: {
            uint32_t value = 0xDEADBEEF;
            // Without bit 4 the address lies between 0x080000 and 0x09400F, which runs 16 bytes
            // past the end of RAM and so exercises the boundary.
            uint32_t address = (which & 4) ? fuzz_u32(in) : 0x080000 + fuzz_u32(in) % 0x14010;
            int32_t ok = pnx07_read_ram32(m, address, (which & 8) ? nullptr : &value);
            // 0x093FFC is the last address whose four bytes still fit in RAM. The check goes one
            // way only: success outside the range traps, but a refusal inside it does not.
            bool inside = address >= 0x080000 && address <= 0x093FFC;
            if (ok && (!m || !inside || (which & 8))) __builtin_trap();
            break;
        }
        case OP_SET_VOLUME:
            pnx07_set_volume(m, (int32_t)fuzz_u32(in));
            // Whatever 32-bit volume was set, the value read back must lie in 0 to 100, with a
            // null machine too.
            if ((uint32_t)pnx07_get_volume(m) > 100) __builtin_trap();
            break;
        case OP_GET_VOLUME: pnx07_get_volume(m); break;
        case OP_DEBUG_DUART: {
            int32_t running, value, ready, acr, imr;
            double clock;
            // Each of the low six bits decides whether one output pointer is real or null, giving
            // all 64 combinations.
            uint8_t mask = fuzz_u8(in);
            pnx07_debug_duart(m, (mask & 1) ? &running : nullptr, (mask & 2) ? &value : nullptr,
                              (mask & 4) ? &ready : nullptr, (mask & 8) ? &acr : nullptr,
                              (mask & 16) ? &imr : nullptr, (mask & 32) ? &clock : nullptr);
            break;
        }
        case OP_STATE_SIZE: if (pnx07_state_size() != state_size) __builtin_trap(); break;
        case OP_SAVE: {
            // From 4 bytes short to 3 bytes over: a drawn 4 gives the exact size, while 0 to 3 are
            // too short and must write nothing.
            int32_t len = state_size + (int32_t)(fuzz_u8(in) % 8) - 4;
            std::vector<uint8_t> buf((size_t)len + 1, 0);
            int32_t wrote = pnx07_state_save(m, (which & 8) ? nullptr : buf.data(), len);
            if (wrote != ((m && !(which & 8) && len >= state_size) ? state_size : 0)) __builtin_trap();
            // Only a successful save replaces the stored state, which any slot may later restore,
            // not just the one it came from.
            if (wrote) saved.assign(buf.begin(), buf.begin() + wrote);
            break;
        }
        case OP_RESTORE: {
            // Also keeps the modulo below from dividing by zero.
            if (saved.empty()) break;
            // Works on a copy, so a changed byte does not carry over into later restores.
            std::vector<uint8_t> buf = saved;
            uint32_t at = fuzz_u32(in) % (uint32_t)buf.size();
            if (which & 16) buf[at] ^= fuzz_u8(in);
            // Bit 32 passes a length one byte short. The restore's result is not checked; the
            // machine stays in its slot, and later operations run on whatever state it has.
            int32_t len = (which & 32) ? (int32_t)buf.size() - 1 : (int32_t)buf.size();
            pnx07_state_restore(m, buf.data(), len);
            break;
        }
        }
    }
    for (Machine* m : slot) pnx07_destroy(m);
}
