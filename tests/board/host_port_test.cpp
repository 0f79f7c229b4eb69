// The host port (status, control, data FIFO, interrupt control), the DSP's
// IN, OUT and BIO connections, and the interrupt levels that reach the 68000.
#include <gtest/gtest.h>
#include "board.h"
#include "board_fixture.h"
#include "m68k.h"
#include "irq_late_rom.h"
#include "irq_levels_rom.h"
#include "stop_loop_rom.h"

namespace {

// Exercises the mailbox between the 68000 and the DSP from both ends: the 68000's side through
// word accesses to the host port registers, the DSP's side through the board's port handlers.
// Control writes hold or release the DSP and enable or acknowledge its signal; data words pass
// through one FIFO each way. Signal, DUART and interrupt control each set a source, and the
// highest one gives the level presented to the 68000. The fixture's tests call the handlers
// directly without running a sample, while the later interrupt tests run firmware.
class HostPort : public ::testing::Test {
protected:
    void SetUp() override {
        machine = make_machine(ROM_OF(stop_loop));
        m = machine.get();
    }
    // The m68k_ memory functions take no machine and reach the current one. That is the fixture's
    // machine as long as a test creates no other.
    uint16_t status() { return (uint16_t)m68k_read_memory_16(HOSTPORT_BASE + HP_REG_CONTROL); }
    void control(uint16_t word) { m68k_write_memory_16(HOSTPORT_BASE + HP_REG_CONTROL, word); }
    void data(uint16_t word) { m68k_write_memory_16(HOSTPORT_BASE + HP_REG_DATA, word); }
    void signal(uint16_t word) { board_dsp_out(m, DSP_PORT_SIGNAL, word); }
    MachinePtr machine;
    Machine* m = nullptr;
};

TEST_F(HostPort, StatusShowsTheSignalAndTheLatchedControlBits) {
    control(0xFFFF & ~HP_CONTROL_ACK & ~HP_CONTROL_DSP_RESET);
    EXPECT_EQ(m->host_control, HP_CONTROL_SIGNAL_IE);
    signal(0x0003);
    // 0x40 is the latched enable and 0x20 follows the signal word. 0x80 marks the raised signal:
    // it stays when the word goes to 0 below and is gone after the reset.
    EXPECT_EQ(status(), 0x00E0);
    // The 68000 is big-endian, so the low half of the register is at the odd address.
    EXPECT_EQ(bus_read8(m, HOSTPORT_BASE + 1), 0xE0);
    EXPECT_EQ(bus_read8(m, HOSTPORT_BASE), 0x00);
    EXPECT_EQ(m68k_read_memory_16(HOSTPORT_BASE + HP_REG_UNUSED), 0x0000u);
    signal(0x0000);
    EXPECT_EQ(status(), 0x00C0) << "a new signal word refreshes only the signal bit";
    control(HP_CONTROL_DSP_RESET);
    // The write replaces the latched bits, which drops the enable, and holding the DSP in reset
    // clears its signal, so just the reset bit is left.
    EXPECT_EQ(status(), 0x0001);
}

TEST_F(HostPort, DataRegisterFeedsTheDspAndDropsThe33rdWord) {
    // One word more than the FIFO holds. A full FIFO refuses the newest word, where the transmit
    // ring gives up its oldest.
    for (uint16_t i = 1; i <= DSP_IN_FIFO_WORDS + 1; i++) data(i);
    EXPECT_EQ(m->dsp_in_fifo.count, (int32_t)DSP_IN_FIFO_WORDS);
    for (uint16_t i = 1; i <= DSP_IN_FIFO_WORDS; i++) EXPECT_EQ(board_dsp_in(m, DSP_PORT_DATA), i);
    // Empty now: the slot at the read index still holds word 1, and stays put.
    EXPECT_EQ(board_dsp_in(m, DSP_PORT_DATA), 1);
    EXPECT_EQ(board_dsp_in(m, DSP_PORT_DATA), 1);
    EXPECT_EQ(m->dsp_in_fifo.count, 0);
    // Input ports other than the data port read as the open-bus value.
    EXPECT_EQ(board_dsp_in(m, 0), DSP_PORT_OPEN);
    EXPECT_EQ(board_dsp_in(m, 7), DSP_PORT_OPEN);
    // The reset bit clears both FIFOs, words included.
    word_fifo_push(m->dac_fifo, 0x1234);
    control(HP_CONTROL_DSP_RESET);
    EXPECT_EQ(board_dsp_in(m, DSP_PORT_DATA), 0);
    EXPECT_EQ(m->dac_fifo.count, 0);
    EXPECT_EQ(word_fifo_pop(m->dac_fifo), 0);
}

TEST_F(HostPort, ControlWritesHoldAndReleaseTheDsp) {
    // Nonzero values, so that the checks after the loop can see the reset clear them.
    m->dsp.pc = 0x123;
    m->dsp.acc = 7;
    m->dsp.int_request = 1;
    // Bit 0x0001 alone decides: 0x0041 holds the DSP, 0xFFFE with every other bit set releases it.
    // The cases share one machine, and the last one leaves it held for the checks below.
    struct Case {
        uint16_t word;
        int32_t held;
    } cases[] = {
        { 0x0000, 0 }, { 0x0001, 1 }, { 0x0040, 0 }, { 0x0041, 1 }, { 0x0002, 0 }, { 0xFFFE, 0 }, { 0xFFFF, 1 },
    };
    for (const Case& c : cases) {
        control(c.word);
        EXPECT_EQ(m->dsp.held_in_reset, c.held) << std::hex << c.word;
        EXPECT_EQ(m->host_control, c.word & HP_CONTROL_LATCHED) << std::hex << c.word;
    }
    EXPECT_EQ(m->dsp.pc, 0);
    EXPECT_EQ(m->dsp.acc, 0);
    EXPECT_EQ(m->dsp.int_request, 0);
    EXPECT_EQ(m->dsp.st, DSP_ST_RESET);
}

TEST_F(HostPort, SignalRaisesLevelFiveOnlyWhileEnabled) {
    signal(1);
    EXPECT_EQ(m->irq_level, 0) << "not enabled yet";
    // The BIO input follows the pending signal whether or not its interrupt is enabled.
    EXPECT_EQ(board_dsp_bio(m), 1);
    control(HP_CONTROL_SIGNAL_IE);
    // The signal was remembered while disabled, so setting the enable raises the level without a
    // new signal.
    EXPECT_EQ(m->irq_level, IRQ_LEVEL_DSP);
    board_duart_irq(m, 1);
    EXPECT_EQ(m->irq_level, IRQ_LEVEL_DUART);
    board_duart_irq(m, 0);
    // The enable is written again along with the acknowledge, because each control write replaces
    // the latched bits; the signal that follows depends on it.
    control(HP_CONTROL_SIGNAL_IE | HP_CONTROL_ACK);
    EXPECT_EQ(m->irq_level, 0);
    EXPECT_EQ(m->dsp_signal, 0);
    EXPECT_EQ(board_dsp_bio(m), 0);
    // Enabled first, then signalled: raised at once; clearing 0x40 drops it.
    signal(0);
    // The word written was 0: it is the write that raises the signal, not its value.
    EXPECT_EQ(m->irq_level, IRQ_LEVEL_DSP);
    control(0x0000);
    EXPECT_EQ(m->irq_level, 0);
    EXPECT_EQ(m->dsp_signal, 1) << "dropping the enable does not acknowledge";
    control(HP_CONTROL_DSP_RESET | HP_CONTROL_SIGNAL_IE);
    // Holding the DSP in reset withdraws its signal, so the level stays 0 even with the enable
    // set.
    EXPECT_EQ(m->dsp_signal, 0);
    EXPECT_EQ(m->irq_level, 0);
}

TEST_F(HostPort, InterruptControlLatchesItsBitsAndClearsLevelFour) {
    // Source and level are set together by hand, since the level must agree with the sources it is
    // derived from.
    m->irq_source[IRQ_LEVEL_INTCTL] = 1;
    m->irq_level = IRQ_LEVEL_INTCTL;
    m68k_write_memory_16(HOSTPORT_BASE + HP_REG_INT_CONTROL, 0xFFFF);
    // Of the 16 bits written, those in 0x4140 are kept. The same write withdraws level 4.
    EXPECT_EQ(m68k_read_memory_16(HOSTPORT_BASE + HP_REG_INT_CONTROL), 0x4140u);
    EXPECT_EQ(m->irq_source[IRQ_LEVEL_INTCTL], 0);
    EXPECT_EQ(m->irq_level, 0);
    m68k_write_memory_16(HOSTPORT_BASE + HP_REG_UNUSED, 0xFFFF);
    EXPECT_EQ(m->host_int_control, 0x4140);
    EXPECT_EQ(m->host_control, 0);
}

TEST_F(HostPort, DspOutputPortsFillTheDacFifoAndIgnoreTheRest) {
    for (uint16_t i = 0; i < DAC_FIFO_WORDS + 1; i++) board_dsp_out(m, DSP_PORT_DATA, (uint16_t)(0x100 + i));
    EXPECT_EQ(m->dac_fifo.count, (int32_t)DAC_FIFO_WORDS);
    // The first word comes out, so it was the extra one that was dropped.
    EXPECT_EQ(word_fifo_pop(m->dac_fifo), 0x100);
    // The pop above left one free place. With a full FIFO, a word wrongly pushed by these ports
    // would be dropped and go unnoticed.
    for (int port = 2; port < 8; port++) board_dsp_out(m, port, 0xFFFF);
    EXPECT_EQ(m->dac_fifo.count, (int32_t)DAC_FIFO_WORDS - 1);
    EXPECT_EQ(m->dsp_signal, 0);
}

TEST(IrqLevelRule, HighestSetSourceWins) {
    struct Case {
        int32_t s4, s5, s6;
        int32_t level;
    } cases[] = {
        { 0, 0, 0, 0 }, { 1, 0, 0, 4 }, { 0, 1, 0, 5 }, { 1, 1, 0, 5 }, { 0, 0, 1, 6 }, { 1, 1, 1, 6 },
    };
    for (const Case& c : cases) {
        // Sources outside 4 to 6 are set in every case and must not count: with those three clear
        // the level is 0.
        int32_t sources[IRQ_LEVELS] = { 1, 1, 1, 1, c.s4, c.s5, c.s6, 1 };
        EXPECT_EQ(irq_level_rule(sources), c.level) << c.s4 << c.s5 << c.s6;
    }
}

// irq_levels counts level 5 entries at 0x080000 (acknowledging each) and level
// 6 entries at 0x080004 (never clearing the source).
TEST(InterruptsToThe68000, LevelsStayAssertedUntilTheirCauseIsRemoved) {
    MachinePtr machine = make_machine(ROM_OF(irq_levels));
    Machine* m = machine.get();
    run(m, 1);
    // The enable is set in the field directly, so the signal on the next line raises level 5 at
    // once.
    m->host_control = HP_CONTROL_SIGNAL_IE;
    board_dsp_out(m, DSP_PORT_SIGNAL, 0);
    run(m, 2);
    EXPECT_EQ(ram32(m, 0), 1u) << "acknowledged at its first entry";
    EXPECT_EQ(m->irq_level, 0);
    board_duart_irq(m, 1);
    run(m, 2);
    uint32_t entries = ram32(m, 4);
    // The handler leaves the source set, so the 68000 enters it again and again. The exact count
    // depends on the slices, hence a lower bound.
    EXPECT_GE(entries, 2u) << "presented again before every slice";
    board_duart_irq(m, 0);
    // One more sample lets an entry already under way finish before the count is taken as settled.
    run(m, 1);
    uint32_t settled = ram32(m, 4);
    run(m, 2);
    EXPECT_EQ(ram32(m, 4), settled);
    EXPECT_EQ(pnx07_unmapped_accesses(m), 0);
}

// A level raised on a machine that is not current waits in its record and
// reaches the CPU when that machine runs again.
TEST(InterruptsToThe68000, LevelOfAMachineNotCurrentIsPresentedWhenItRuns) {
    std::vector<uint8_t> rom = ROM_OF(irq_levels);
    MachinePtr a = make_run(rom, 1);
    MachinePtr b = make_run(rom, 1);
    board_duart_irq(a.get(), 1);
    // Machine b is current and runs first: a's level must not show up in b through the CPU they
    // share.
    run(b.get(), 2);
    EXPECT_EQ(ram32(b.get(), 4), 0u);
    run(a.get(), 1);
    EXPECT_GE(ram32(a.get(), 4), 1u);
    board_duart_irq(a.get(), 0);
}

// The other way round: a level that dropped while its machine was not current
// must not stay pending in the 68000 from the machine's saved context.
TEST(InterruptsToThe68000, LevelThatDroppedWhileNotCurrentIsWithdrawnWhenItRuns) {
    MachinePtr late = make_run(ROM_OF(irq_late), 1);
    board_duart_irq(late.get(), 1);
    run(late.get(), 1);   // presented, and held back by the 68000's mask
    // Creating another machine saves the late one's CPU context with level 6 still pending in it;
    // the drop on the next line reaches the board record alone.
    MachinePtr other = make_machine(ROM_OF(stop_loop));
    board_duart_irq(late.get(), 0);
    run(late.get(), 100);
    // Without this check the zero below could simply mean that the interrupt was still masked.
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_SR) & 0x0700, 0u) << "the mask has dropped";
    EXPECT_EQ(ram32(late.get(), 4), 0u) << "no level-6 entry";
}

}  // namespace
