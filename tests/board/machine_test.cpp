// Machine lifecycle: create's checks, the ROM hash, reset, destroy, the
// hand-over of the shared 68000 between machines, and the DUART handlers.
#include <gtest/gtest.h>
#include "board.h"
#include "board_fixture.h"
#include "m68k.h"
#include "carry_d3_rom.h"
#include "counter_rom.h"
#include "map_probe_rom.h"
#include "stop_loop_rom.h"

// Checks what a machine owns and what it shares: its memory, queues and counters are its own, but
// one 68000 core serves whichever machine is current. Creating, resetting or running a machine
// makes it current and first saves the core's registers into the context of the machine before it.
// The tests put marker values into the live core or the saved contexts and look for them after
// such a change. Others cover the image limits and hash, what a reset keeps, and the two handlers
// the DUART calls.
TEST(MachineCreate, BadImagesGiveNullAndLeaveTheCpuAlone) {
    std::vector<uint8_t> rom = ROM_OF(stop_loop);
    MachinePtr first = make_machine(rom);
    // A marker in the live core: a refused create must return before it switches machines or
    // touches the registers.
    m68k_set_reg(M68K_REG_D5, 0xDEADBEEF);
    struct Case {
        const char* what;
        const uint8_t* rom;
        int32_t rom_len;
        const uint16_t* dsp;
        int32_t dsp_words;
    } cases[] = {
        { "null rom", nullptr, TEST_ROM_BYTES, DSP_IDLE, 2 },
        { "short rom", rom.data(), TEST_ROM_BYTES - 1, DSP_IDLE, 2 },
        { "negative rom length", rom.data(), -1, DSP_IDLE, 2 },
        { "null dsp", rom.data(), TEST_ROM_BYTES, nullptr, 2 },
        { "no dsp words", rom.data(), TEST_ROM_BYTES, DSP_IDLE, 0 },
        { "negative dsp words", rom.data(), TEST_ROM_BYTES, DSP_IDLE, -1 },
        { "too many dsp words", rom.data(), TEST_ROM_BYTES, DSP_IDLE, 4097 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pnx07_create(c.rom, c.rom_len, c.dsp, c.dsp_words), nullptr) << c.what;
        EXPECT_EQ(current_machine, first.get()) << c.what;
        EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_D5), 0xDEADBEEFu) << c.what;
    }
}

TEST(MachineCreate, AcceptsTheLimitsAndCopiesOnlyTheRom) {
    std::vector<uint8_t> rom = ROM_OF(stop_loop);
    std::vector<uint8_t> larger = rom;
    // The 100 bytes past the ROM size are accepted and ignored.
    larger.resize(TEST_ROM_BYTES + 100, 0x77);
    std::vector<uint16_t> dsp(DSP_PROGRAM_WORDS, 0xF900);
    MachinePtr exact(pnx07_create(rom.data(), TEST_ROM_BYTES, dsp.data(), 1));
    MachinePtr big(pnx07_create(larger.data(), (int32_t)larger.size(), dsp.data(), DSP_PROGRAM_WORDS));
    ASSERT_NE(exact, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(memcmp(big->rom, rom.data(), ROM_BYTES), 0);
    EXPECT_EQ(big->dsp.program[DSP_PROGRAM_WORDS - 1], 0xF900);
    // The source array holds 0xF900 here too, but the count was 1, so the second word stays 0.
    EXPECT_EQ(exact->dsp.program[1], 0);
}

TEST(MachineCreate, FreshMachineIsCurrentResetAndHeld) {
    MachinePtr machine = make_machine(ROM_OF(stop_loop));
    Machine* m = machine.get();
    EXPECT_EQ(current_machine, m);
    EXPECT_EQ(m->volume, VOLUME_MAX);
    EXPECT_EQ(m->setup_memory[0], 5);
    EXPECT_EQ(m->setup_memory[255], 0x0B);
    EXPECT_EQ(m->dsp.held_in_reset, 1);
    // The DSP and the DUART carry the machine as their user pointer; the handlers need it to find
    // the board they act for.
    EXPECT_EQ(m->dsp.user, m);
    EXPECT_EQ(m->duart.user, m);
    EXPECT_EQ(m->duart.tx_callback, &board_duart_tx);
    EXPECT_EQ(m->duart.irq_callback, &board_duart_irq);
    EXPECT_EQ(m->duart.input_port, 0xE5);
    // Read from the saved context, not the live core, so create has already stored the reset
    // state. The stack pointer is the first address past RAM, and as the 68000 decrements before
    // it stores, the first push lands in the last bytes of RAM.
    EXPECT_EQ(m68k_get_reg(m->cpu_context, M68K_REG_PC), 0x100u);
    EXPECT_EQ(m68k_get_reg(m->cpu_context, M68K_REG_SP), 0x94000u);
    // Nothing has run: the CPU still owes its reset time.
    EXPECT_EQ(m68k_execute(MAX_SLICE_CYCLES), 40);
}

TEST(RomHash, IsFnv1aOverRomThenDspWordsLowByteFirst) {
    // Published FNV-1a 64 test vectors.
    EXPECT_EQ(fnv1a_64(FNV_OFFSET_BASIS, (const uint8_t*)"a", 1), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(fnv1a_64(FNV_OFFSET_BASIS, (const uint8_t*)"foobar", 6), 0x85944171f73967e8ull);
    std::vector<uint8_t> rom = ROM_OF(stop_loop);
    // The word is hashed as 0x34, then 0x12, so the result does not depend on the byte order of
    // the host.
    const uint16_t word[] = { 0x1234 };
    const uint8_t word_bytes[] = { 0x34, 0x12 };
    EXPECT_EQ(rom_hash(rom.data(), word, 1),
              fnv1a_64(fnv1a_64(FNV_OFFSET_BASIS, rom.data(), ROM_BYTES), word_bytes, 2));
}

TEST(RomHash, FollowsEveryByteOfBothImagesAndTheWordCount) {
    std::vector<uint8_t> rom = ROM_OF(stop_loop);
    uint16_t dsp[] = { 0xF900, 0x0000, 0x7F80 };
    MachinePtr a(pnx07_create(rom.data(), TEST_ROM_BYTES, dsp, 3));
    // A second machine from identical images must give the same hash, so nothing specific to the
    // instance may enter it.
    MachinePtr same(pnx07_create(rom.data(), TEST_ROM_BYTES, dsp, 3));
    MachinePtr fewer_words(pnx07_create(rom.data(), TEST_ROM_BYTES, dsp, 2));
    std::vector<uint8_t> longer = rom;
    // This byte lies past the ROM size. It is not copied and must not change the hash.
    longer.push_back(0x99);
    MachinePtr longer_image(pnx07_create(longer.data(), (int32_t)longer.size(), dsp, 3));
    rom[ROM_BYTES - 1] ^= 1;
    MachinePtr other_rom(pnx07_create(rom.data(), TEST_ROM_BYTES, dsp, 3));
    // Undoes the flip, so that the next machine differs from the first in its DSP image alone.
    rom[ROM_BYTES - 1] ^= 1;
    // Flips a bit in the high byte of the last word, which a hash over low bytes alone would miss.
    dsp[2] ^= 0x0100;
    MachinePtr other_dsp(pnx07_create(rom.data(), TEST_ROM_BYTES, dsp, 3));
    EXPECT_EQ(a->rom_hash, same->rom_hash);
    EXPECT_EQ(a->rom_hash, longer_image->rom_hash);
    EXPECT_NE(a->rom_hash, fewer_words->rom_hash);
    EXPECT_NE(a->rom_hash, other_rom->rom_hash);
    EXPECT_NE(a->rom_hash, other_dsp->rom_hash);
}

TEST(MachineReset, RestoresTheBoardAndKeepsRamVolumeAndCounters) {
    MachinePtr machine = make_machine(ROM_OF(map_probe));
    Machine* m = machine.get();
    run(m, 3);
    // The probe firmware must have moved these away from their reset values, or the checks after
    // the reset would prove nothing.
    ASSERT_EQ(m->led_register, 0x34);
    ASSERT_EQ(m->setup_memory[1], 0x12);
    ASSERT_EQ(m->unmapped_accesses, 4);
    pnx07_set_volume(m, 37);
    m->outfifo_underruns = 9;
    const uint8_t text[] = "hello";
    // This and the next two lines put something into the text path, the transmit ring and the DAC
    // FIFO, so that the reset has queues to empty.
    pnx07_feed_text(m, text, 5);
    board_duart_tx(m, 'x');
    word_fifo_push(m->dac_fifo, 0x1000);
    uint32_t ram_before = ram32(m, 0x10);
    int32_t ticks = m->dac_ticks;

    pnx07_reset(m);
    EXPECT_EQ(current_machine, m);
    EXPECT_EQ(pnx07_time_seconds(m), 0.0);
    EXPECT_EQ(pnx07_pending_text(m), 0);
    EXPECT_EQ(m->host_tx_ring.count, 0);
    EXPECT_EQ(m->duart.channel[DUART_CHANNEL_B].rx_fifo.count, 0);
    EXPECT_EQ(pnx07_infifo_count(m), 0);
    EXPECT_EQ(pnx07_outfifo_count(m), 0);
    EXPECT_EQ(m->setup_memory[0], 5);
    // The firmware's 0x12 is gone: the setup memory goes back to its initial contents, which are
    // not all zero.
    EXPECT_EQ(m->setup_memory[1], 0);
    EXPECT_EQ(m->setup_memory[8], 6);
    EXPECT_EQ(m->led_register, 0);
    EXPECT_EQ(m->unmapped_accesses, 0);
    EXPECT_EQ(m->sample_phase, 0);
    EXPECT_EQ(m->dsp_credit, 0);
    EXPECT_EQ(m->dsp.held_in_reset, 1);
    EXPECT_EQ(m->duart.input_port, 0xE5);
    EXPECT_EQ(ram32(m, 0x10), ram_before);
    EXPECT_EQ(m->volume, 37);
    // The underrun and tick counters run on across a reset, unlike the count of unmapped accesses,
    // which starts again at 0.
    EXPECT_EQ(m->outfifo_underruns, 9);
    EXPECT_EQ(m->dac_ticks, ticks);
    // The first execute after a reset returns just the 40 reset cycles, so the 68000 was really
    // reset and did not carry on where it was.
    EXPECT_EQ(m68k_execute(MAX_SLICE_CYCLES), 40);
}

TEST(MachineDestroy, NullIsIgnoredAndTheCurrentMachineGoesAway) {
    pnx07_destroy(nullptr);
    pnx07_reset(nullptr);
    std::vector<uint8_t> rom = ROM_OF(counter);
    MachinePtr a = make_machine(rom);
    // Held as a raw pointer because the test destroys it by hand; a MachinePtr would destroy it a
    // second time.
    Machine* b = pnx07_create(rom.data(), TEST_ROM_BYTES, DSP_IDLE, 2);
    ASSERT_EQ(current_machine, b);
    pnx07_destroy(b);
    // If this still pointed at b, the next switch would save the core's registers into freed
    // memory.
    EXPECT_EQ(current_machine, nullptr);
    // The next run loads a's own copy, copying nothing out.
    run(a.get(), 2);
    EXPECT_EQ(current_machine, a.get());
    EXPECT_GT(ram32(a.get(), 0), 0u);
}

// The 68000 reset leaves D3 alone: carry_d3 stores it, then sets it to 0x12345678.
TEST(CpuHandover, RegistersThatResetLeavesAloneComeFromTheMachineThatRanLast) {
    std::vector<uint8_t> rom = ROM_OF(carry_d3);
    MachinePtr a = make_run(rom, 1);
    MachinePtr b = make_run(rom, 1);
    // a left this value in D3. b was created while a was current, and neither create nor the 68000
    // reset clears the register.
    EXPECT_EQ(ram32(b.get(), 4), 0x12345678u) << "create keeps the previous machine's D3";

    // Resetting a machine that is not current: the current one is saved first,
    // and its registers carry into the reset machine.
    m68k_set_reg(M68K_REG_D3, 0xCAFEBABE);
    pnx07_reset(a.get());
    EXPECT_EQ(current_machine, a.get());
    // b was current, so the marker belongs to it and must be in its saved context.
    EXPECT_EQ(m68k_get_reg(b->cpu_context, M68K_REG_D3), 0xCAFEBABEu);
    run(a.get(), 1);
    // The firmware stores D3 before it sets it, so the word in RAM shows what the register held at
    // reset.
    EXPECT_EQ(ram32(a.get(), 4), 0xCAFEBABEu);

    // Resetting the current machine keeps its own registers.
    m68k_set_reg(M68K_REG_D3, 0x0BADF00D);
    pnx07_reset(a.get());
    run(a.get(), 1);
    EXPECT_EQ(ram32(a.get(), 4), 0x0BADF00Du);
}

TEST(CpuHandover, AMachineCreatedInBetweenDoesNotDisturbTheOneBefore) {
    std::vector<uint8_t> rom = ROM_OF(counter);
    // The yardstick runs 20 samples in one go; a runs 10 and 10 with another machine in between
    // and must end up the same.
    MachinePtr reference = make_run(rom, 20);
    MachinePtr a = make_run(rom, 10);
    // Read from the live core while a is current, to compare with a's saved context once b has
    // taken over.
    unsigned int d0 = m68k_get_reg(nullptr, M68K_REG_D0);
    unsigned int pc = m68k_get_reg(nullptr, M68K_REG_PC);
    MachinePtr b = make_machine(rom);
    EXPECT_EQ(m68k_get_reg(a->cpu_context, M68K_REG_D0), d0);
    EXPECT_EQ(m68k_get_reg(a->cpu_context, M68K_REG_PC), pc);
    // Running b changes the core's registers, so a can continue correctly just from its own saved
    // context.
    run(b.get(), 5);
    run(a.get(), 10);
    EXPECT_EQ(ram32(a.get(), 0), ram32(reference.get(), 0));
    EXPECT_EQ(ram32(a.get(), 4), ram32(reference.get(), 4));
    // Equal cycle counts show that a was not charged for b's time or for the switches.
    EXPECT_EQ(a->cpu_cycles, reference->cpu_cycles);
}

TEST(DuartHandlers, TransmitRingKeepsTheNewest4096Bytes) {
    MachinePtr machine = make_machine(ROM_OF(stop_loop));
    Machine* m = machine.get();
    // Fills the ring exactly, with nothing dropped yet; the next byte pushes out the oldest.
    for (uint32_t i = 0; i < HOST_TX_RING_BYTES; i++) board_duart_tx(m, (uint8_t)i);
    ASSERT_EQ(m->host_tx_ring.count, (int32_t)HOST_TX_RING_BYTES);
    board_duart_tx(m, 0xAB);
    EXPECT_EQ(m->host_tx_ring.count, (int32_t)HOST_TX_RING_BYTES);
    uint8_t out[HOST_TX_RING_BYTES + 8];
    ASSERT_EQ(pnx07_read_host_tx(m, out, sizeof out), (int32_t)HOST_TX_RING_BYTES);
    EXPECT_EQ(out[0], 1) << "byte 0 was dropped";
    EXPECT_EQ(out[HOST_TX_RING_BYTES - 1], 0xAB);
}

TEST(DuartHandlers, InterruptOutputIsLevelSixAboveTheDspSignal) {
    MachinePtr machine = make_machine(ROM_OF(stop_loop));
    Machine* m = machine.get();
    // The lower source stays set throughout, so that the level has somewhere to fall back to.
    irq_source_set(m, IRQ_LEVEL_DSP, 1);
    board_duart_irq(m, 1);
    EXPECT_EQ(m->irq_source[IRQ_LEVEL_DUART], 1);
    EXPECT_EQ(m->irq_level, 6);
    board_duart_irq(m, 0);
    // The level is worked out again from the sources: it drops from 6 to the DSP's 5, not to 0.
    EXPECT_EQ(m->irq_level, 5);
}
