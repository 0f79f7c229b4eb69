// The 25 exports as a caller of the shared library sees them: null handles,
// the queries and volume, RAM reads at the limits, the host link with real
// firmware, and a saved state taken back.
#include <gtest/gtest.h>
#include <string.h>
#include "board_fixture.h"
#include "map_probe_rom.h"
#include "release_dsp_rom.h"
#include "stop_loop_rom.h"
#include "tx_burst_rom.h"

namespace {

// Checks the return values and the written buffers of the pnx07_ calls, first with a null handle
// and refused images, then on machines that execute small test ROMs. A test that needs a machine
// makes its own, and the fixture's run() advances it by a number of samples, which is when
// firmware and DSP do their work. Queries before and after such a run show what moved through the
// queues. The raw pointer m is borrowed from the MachinePtr, which must outlive it.
TEST(Exports, NullMachineGivesTheDocumentedResults) {
    int16_t samples[4];
    uint8_t bytes[4] = { 1, 2, 3, 4 };
    uint32_t word = 0x5A5A5A5A;
    int32_t value = 0x5A5A;
    double clock = 1.5;
    pnx07_reset(nullptr);
    pnx07_destroy(nullptr);
    EXPECT_EQ(pnx07_feed_text(nullptr, bytes, 4), 0);
    EXPECT_EQ(pnx07_read_host_tx(nullptr, bytes, 4), 0);
    EXPECT_EQ(pnx07_run_samples(nullptr, samples, 4), 0);
    // With no machine both idle queries answer 1, so a caller that waits for idle does not wait
    // forever; the counts and the other flags answer 0.
    EXPECT_EQ(pnx07_is_idle(nullptr), 1);
    EXPECT_EQ(pnx07_input_idle(nullptr), 1);
    EXPECT_EQ(pnx07_dsp_active(nullptr), 0);
    EXPECT_EQ(pnx07_get_led(nullptr), 0);
    EXPECT_EQ(pnx07_infifo_count(nullptr), 0);
    EXPECT_EQ(pnx07_outfifo_count(nullptr), 0);
    EXPECT_EQ(pnx07_pending_text(nullptr), 0);
    EXPECT_EQ(pnx07_unmapped_accesses(nullptr), 0);
    EXPECT_EQ(pnx07_outfifo_underruns(nullptr), 0);
    EXPECT_EQ(pnx07_dac_ticks(nullptr), 0);
    EXPECT_EQ(pnx07_time_seconds(nullptr), 0.0);
    EXPECT_EQ(pnx07_read_ram32(nullptr, TEST_RAM_BASE, &word), 0);
    pnx07_set_volume(nullptr, 50);
    EXPECT_EQ(pnx07_get_volume(nullptr), 0);
    pnx07_debug_duart(nullptr, &value, &value, &value, &value, &value, &clock);
    EXPECT_EQ(pnx07_state_save(nullptr, bytes, 4), 0);
    EXPECT_EQ(pnx07_state_restore(nullptr, bytes, 4), 0);
    // The three marker values set at the top must come through unchanged: with a null handle
    // neither the RAM read nor the DUART query may write to its outputs.
    EXPECT_EQ(word, 0x5A5A5A5Au);
    EXPECT_EQ(value, 0x5A5A);
    EXPECT_EQ(clock, 1.5);
    EXPECT_STREQ(pnx07_version(), "pnx07-native 1.1 (Musashi 4.60 68000 + TMS32010 + SCN2681)");
    // The state is 80 bytes larger with 8-byte pointers, so a change to the saved layout has to be
    // carried into both literals.
    EXPECT_EQ(pnx07_state_size(), sizeof(void*) == 8 ? 162624 : 162544);
}

TEST(Exports, BadImagesGiveNull) {
    std::vector<uint8_t> rom = ROM_OF(stop_loop);
    EXPECT_EQ(pnx07_create(rom.data(), TEST_ROM_BYTES - 1, DSP_IDLE, 2), nullptr);
    EXPECT_EQ(pnx07_create(rom.data(), TEST_ROM_BYTES, DSP_IDLE, 4097), nullptr);
    EXPECT_EQ(pnx07_create(nullptr, TEST_ROM_BYTES, DSP_IDLE, 2), nullptr);
}

TEST(Exports, FreshMachineQueries) {
    MachinePtr machine = make_machine(ROM_OF(stop_loop));
    Machine* m = machine.get();
    EXPECT_EQ(pnx07_is_idle(m), 1);
    EXPECT_EQ(pnx07_input_idle(m), 1);
    EXPECT_EQ(pnx07_dsp_active(m), 0);
    EXPECT_EQ(pnx07_get_volume(m), 100);
    EXPECT_EQ(pnx07_time_seconds(m), 0.0);
    // Starting from -1 tells a written 0 apart from an output that was never written.
    int32_t running = -1, value = -1, ready = -1, acr = -1, imr = -1;
    double clock = -1.0;
    // Each output pointer may be null on its own: here the clock alone is filled in, and the call
    // after it passes nothing but nulls.
    pnx07_debug_duart(m, nullptr, nullptr, nullptr, nullptr, nullptr, &clock);
    EXPECT_EQ(clock, 0.0);
    EXPECT_EQ(running, -1);
    pnx07_debug_duart(m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    pnx07_debug_duart(m, &running, &value, &ready, &acr, &imr, &clock);
    EXPECT_EQ(running, 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(acr, 0);
    EXPECT_EQ(imr, 0);
    run(m, 10);
    // Ten samples of 0.0001 s each. The stopped 68000 uses its slices exactly, so no overshoot is
    // added to the time.
    EXPECT_DOUBLE_EQ(pnx07_time_seconds(m), 0.001);
    pnx07_reset(m);
    EXPECT_EQ(pnx07_time_seconds(m), 0.0);
}

TEST(Exports, VolumeIsClamped) {
    MachinePtr machine = make_machine(ROM_OF(stop_loop));
    // Values outside 0 to 100 are stored as the nearer limit, so -5 becomes 0 and 250 becomes 100.
    // The two INT32 extremes would expose a clamp whose arithmetic wraps.
    const struct {
        int32_t set, stored;
    } cases[] = { { -5, 0 }, { 250, 100 }, { 37, 37 }, { 0, 0 }, { 100, 100 }, { INT32_MIN, 0 }, { INT32_MAX, 100 } };
    for (const auto& c : cases) {
        pnx07_set_volume(machine.get(), c.set);
        EXPECT_EQ(pnx07_get_volume(machine.get()), c.stored) << c.set;
    }
}

TEST(Exports, ReadRam32OnlyInsideTheRam) {
    MachinePtr machine = make_machine(ROM_OF(map_probe));
    Machine* m = machine.get();
    run(m, 2);   // leaves 05 FF 12 00 FF FF FF FF at 0x080010
    uint32_t out = 0;
    EXPECT_EQ(pnx07_read_ram32(m, 0x080010, &out), 1);
    EXPECT_EQ(out, 0x05FF1200u);
    // An odd address is accepted, and the bytes are joined high byte first: FF 12 00 FF from
    // 0x080011 gives 0xFF1200FF.
    EXPECT_EQ(pnx07_read_ram32(m, 0x080011, &out), 1);
    EXPECT_EQ(out, 0xFF1200FFu);
    // All four bytes must lie in RAM, which ends at 0x093FFF: 0x093FFC is the last good address,
    // while 0x093FFD would need the byte at 0x094000. For 0xFFFFFFFC, address + 4 wraps to 0, so a
    // plain end comparison would let it through. 0x80080000 equals the RAM base in its low 24 bits
    // and must still be refused.
    const struct {
        uint32_t address;
        int32_t result;
    } cases[] = {
        { 0x080000, 1 }, { 0x080001, 1 }, { 0x093FFC, 1 }, { 0x07FFFD, 0 }, { 0x07FFFF, 0 },
        { 0x093FFD, 0 }, { 0x094000, 0 }, { 0x000000, 0 }, { 0xFFFFFFFC, 0 }, { 0xFFFFFFFF, 0 },
        { 0x80080000, 0 },
    };
    for (const auto& c : cases) {
        // A fresh marker for each case shows that a refused read leaves the caller's word alone.
        uint32_t out = 0xDEADBEEF;
        EXPECT_EQ(pnx07_read_ram32(m, c.address, &out), c.result) << std::hex << c.address;
        if (c.result == 0) {
            EXPECT_EQ(out, 0xDEADBEEFu) << std::hex << c.address;
        }
    }
    EXPECT_EQ(pnx07_read_ram32(m, TEST_RAM_BASE, nullptr), 0);
}

TEST(Exports, IdleQueriesFollowTheQueues) {
    MachinePtr machine = make_machine(ROM_OF(release_dsp), DSP_RAMP);
    Machine* m = machine.get();
    run(m, 1);
    EXPECT_EQ(pnx07_dsp_active(m), 1);
    ASSERT_GT(pnx07_outfifo_count(m), 0) << "the ramp fills the DAC FIFO";
    // Words waiting for the DAC keep the machine busy, while the input query looks at the text
    // side and still reports idle.
    EXPECT_EQ(pnx07_is_idle(m), 0);
    EXPECT_EQ(pnx07_input_idle(m), 1);
    const uint8_t text[] = "hi";
    pnx07_feed_text(m, text, 2);
    // No text is left in the host ring, yet the input is not idle: the two bytes sit in channel
    // B's receive queue until the firmware reads them.
    EXPECT_EQ(pnx07_input_idle(m), 0);
    EXPECT_EQ(pnx07_pending_text(m), 0) << "both bytes went on to channel B";
}

TEST(Exports, TransmitRingKeepsTheNewest4096Bytes) {
    MachinePtr machine = make_machine(ROM_OF(tx_burst));
    Machine* m = machine.get();
    run(m, 400);
    ASSERT_EQ(pnx07_get_led(m), 0x5A) << "the firmware finished sending";
    // Twice the size of the ring, so the 4096 returned below is the ring's limit and not the
    // buffer's.
    uint8_t bytes[8192];
    EXPECT_EQ(pnx07_read_host_tx(m, bytes, 0), 0);
    EXPECT_EQ(pnx07_read_host_tx(m, nullptr, 100), 0);
    ASSERT_EQ(pnx07_read_host_tx(m, bytes, sizeof bytes), 4096);
    // The expected value wraps at 256: the oldest byte kept is 905 - 768 = 137, and the last is
    // 5000 - 4864 = 136. Older bytes were pushed out by newer ones.
    for (int i = 0; i < 4096; i++) ASSERT_EQ(bytes[i], (uint8_t)(905 + i)) << i;
    EXPECT_EQ(pnx07_read_host_tx(m, bytes, sizeof bytes), 0);
    EXPECT_EQ(pnx07_unmapped_accesses(m), 0);
}

TEST(Exports, SavedStateIsTakenBack) {
    MachinePtr machine = make_machine(ROM_OF(release_dsp), DSP_RAMP);
    Machine* m = machine.get();
    // Ten samples let the firmware release the DSP first, so the state is taken from a board in
    // motion.
    run(m, 10);
    std::vector<uint8_t> state((size_t)pnx07_state_size());
    ASSERT_EQ(pnx07_state_save(m, state.data(), (int32_t)state.size()), (int32_t)state.size());
    std::vector<int16_t> first = run(m, 200);
    ASSERT_EQ(pnx07_state_restore(m, state.data(), (int32_t)state.size()), 1);
    // The second run starts from the restored state and must repeat the first sample for sample;
    // anything that affects the output and is missing from the state would make them differ.
    EXPECT_EQ(run(m, 200), first);
    // The length is checked against the state size, and one byte too many is refused. The vector
    // does not hold that extra byte, so the refusal must come before it is read.
    EXPECT_EQ(pnx07_state_restore(m, state.data(), (int32_t)state.size() + 1), 0);
}

}  // namespace
