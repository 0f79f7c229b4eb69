// The run loop: argument checks, the first call after create, sample ticks
// with stale words, underruns and volume, the DSP's share, independence from
// how the caller divides its requests, and machines taking turns.
#include <gtest/gtest.h>
#include "board.h"
#include "board_fixture.h"
#include "m68k.h"
#include "counter_rom.h"
#include "stop_loop_rom.h"

namespace {

// A machine whose DSP runs the ramp from the start.
MachinePtr make_ramp_machine(const std::vector<uint8_t>& rom) {
    MachinePtr machine = make_machine(rom, DSP_RAMP);
    hostport_write_control(machine.get(), 0);
    return machine;
}

// The parts of a machine that must match when two runs are the same run.
void expect_same_run(const Machine* a, const Machine* b, const char* what) {
    EXPECT_EQ(memcmp(a->ram, b->ram, RAM_BYTES), 0) << what;
    EXPECT_EQ(a->cpu_cycles, b->cpu_cycles) << what;
    EXPECT_EQ(a->sample_phase, b->sample_phase) << what;
    EXPECT_EQ(a->dsp_credit, b->dsp_credit) << what;
    EXPECT_EQ(a->dac_ticks, b->dac_ticks) << what;
    EXPECT_EQ(a->outfifo_underruns, b->outfifo_underruns) << what;
    EXPECT_EQ(memcmp(&a->dac_fifo, &b->dac_fifo, sizeof a->dac_fifo), 0) << what;
    EXPECT_EQ(memcmp(&a->dsp, &b->dsp, offsetof(Dsp, user)), 0) << what;
}

TEST(RunSamples, BadArgumentsRunNothing) {
    std::vector<uint8_t> rom = ROM_OF(stop_loop);
    MachinePtr other = make_machine(rom);
    MachinePtr machine = make_machine(rom);
    MachinePtr current = make_machine(rom);
    int16_t out[4] = { 7, 7, 7, 7 };
    EXPECT_EQ(pnx07_run_samples(machine.get(), out, 0), 0);
    EXPECT_EQ(pnx07_run_samples(machine.get(), out, -1), 0);
    EXPECT_EQ(pnx07_run_samples(machine.get(), nullptr, 4), 0);
    EXPECT_EQ(pnx07_run_samples(nullptr, out, 4), 0);
    EXPECT_EQ(current_machine, current.get());
    EXPECT_EQ(machine->cpu_cycles, 0u);
    EXPECT_EQ(out[0], 7);
}

TEST(RunSamples, FirstSampleAfterCreate) {
    MachinePtr machine = make_machine(ROM_OF(stop_loop));
    Machine* m = machine.get();
    std::vector<int16_t> out = run(m, 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(m->dac_ticks, 1);
    EXPECT_EQ(m->dsp.int_request, 1);
    EXPECT_EQ(m->outfifo_underruns, 0);
    // A stopped 68000 uses each whole request, so the slices end on the boundary;
    // the first one, the 40 reset cycles, fits within it.
    EXPECT_EQ(m->cpu_cycles, 1000u);
    EXPECT_EQ(m->sample_phase, 0);
    EXPECT_EQ(m->dsp_credit, 1000) << "a held DSP only builds up credit";
    EXPECT_DOUBLE_EQ(pnx07_time_seconds(m), 0.0001);
}

TEST(RunSamples, EveryCallEndsBelowTheNextBoundary) {
    MachinePtr machine = make_machine(ROM_OF(counter));
    Machine* m = machine.get();
    for (int32_t count : { 1, 2, 5, 13 }) {
        uint64_t before = m->cpu_cycles;
        int32_t phase_before = m->sample_phase;
        std::vector<int16_t> out(count);
        EXPECT_EQ(pnx07_run_samples(m, out.data(), count), count);
        EXPECT_GE(m->sample_phase, 0);
        EXPECT_LT(m->sample_phase, MAX_SLICE_CYCLES) << "ends at most one slice past a boundary";
        EXPECT_EQ(m->cpu_cycles - before, (uint64_t)(count * CYCLES_PER_SAMPLE + m->sample_phase - phase_before));
    }
}

// Each case puts one word in the DAC FIFO (held DSP) and takes one sample.
TEST(SampleTick, MasksToTwelveBitsAndScalesTowardZero) {
    struct Case {
        uint16_t word;
        int32_t volume;
        int16_t sample;
    } cases[] = {
        { 0x1237, 100, 0x1230 }, { 0x7FFF, 100, 0x7FF0 }, { 0x800F, 100, -32768 },
        { 0xFFF0, 33, -5 }, { 0x0010, 33, 5 }, { 0xFFF0, 50, -8 }, { 0x7FF0, 50, 16376 },
        { 0x7FF0, 0, 0 }, { 0x8000, 0, 0 }, { 0x8000, 1, -327 },
    };
    MachinePtr machine = make_machine(ROM_OF(stop_loop));
    Machine* m = machine.get();
    for (const Case& c : cases) {
        word_fifo_push(m->dac_fifo, c.word);
        pnx07_set_volume(m, c.volume);
        EXPECT_EQ(run(m, 1)[0], c.sample) << std::hex << c.word << std::dec << " at " << c.volume;
        EXPECT_EQ(m->dac_fifo.count, 0);
    }
}

// An empty FIFO yields the word left in the slot at its read index; while the
// DSP runs, a loud one counts as an underrun.
TEST(SampleTick, StaleWordsAndUnderruns) {
    struct Case {
        uint16_t stale;
        bool dsp_running;
        int32_t underruns;
        int16_t sample;
    } cases[] = {
        { 0x0070, true, 0, 0x0070 }, { 0xFF90, true, 0, -112 }, { 0x007F, true, 0, 0x0070 },
        { 0x0080, true, 1, 0x0080 }, { 0xFF80, true, 1, -128 }, { 0x7FF0, true, 1, 0x7FF0 },
        { 0x0080, false, 0, 0x0080 }, { 0x8000, false, 0, -32768 },
    };
    for (const Case& c : cases) {
        MachinePtr machine = make_machine(ROM_OF(stop_loop));
        Machine* m = machine.get();
        if (c.dsp_running) hostport_write_control(m, 0);
        m->dac_fifo.data[m->dac_fifo.read] = c.stale;
        std::vector<int16_t> out = run(m, 3);
        EXPECT_EQ(out[2], c.sample) << std::hex << c.stale;
        EXPECT_EQ(m->outfifo_underruns, 3 * c.underruns) << std::hex << c.stale;
        EXPECT_EQ(m->dac_fifo.count, 0);
    }
}

TEST(SampleTick, EmptyFifoAfterSeventeenWordsGivesTheSecond) {
    MachinePtr machine = make_machine(ROM_OF(stop_loop));
    Machine* m = machine.get();
    for (uint16_t i = 1; i <= DAC_FIFO_WORDS; i++) word_fifo_push(m->dac_fifo, (uint16_t)(i << 4));
    std::vector<int16_t> first = run(m, DAC_FIFO_WORDS);
    EXPECT_EQ(first[DAC_FIFO_WORDS - 1], (int16_t)(DAC_FIFO_WORDS << 4));
    word_fifo_push(m->dac_fifo, 17 << 4);
    EXPECT_EQ(run(m, 1)[0], 17 << 4);
    EXPECT_EQ(run(m, 1)[0], 2 << 4);
    EXPECT_EQ(run(m, 1)[0], 2 << 4);
}

TEST(DspShare, HeldDspIsReleasedIntoOneBurstOfItsAccumulatedHalf) {
    MachinePtr machine = make_machine(ROM_OF(stop_loop), DSP_COUNT);
    Machine* m = machine.get();
    run(m, 200);
    ASSERT_EQ(m->dsp_credit, 200 * CYCLES_PER_SAMPLE);
    ASSERT_EQ(m->dsp.acc, 0);
    hostport_write_control(m, 0);
    run(m, 1);
    // A sample's own share would be at most 500 DSP cycles; the burst is the
    // half of everything held back, run at once.
    int32_t burst_loops = (200 * CYCLES_PER_SAMPLE / DSP_CYCLE_DIVISOR) / DSP_COUNT_LOOP_CYCLES;
    EXPECT_GE(m->dsp.acc, burst_loops);
    EXPECT_LE(m->dsp.acc, burst_loops + CYCLES_PER_SAMPLE / DSP_CYCLE_DIVISOR / DSP_COUNT_LOOP_CYCLES + 10);
    EXPECT_LE(m->dsp_credit, 1);
    EXPECT_GE(m->dsp_credit, -2 * DSP_COUNT_LOOP_CYCLES);
}

// A machine whose 68000 already sleeps in STOP, past its reset time, so that
// every slice uses exactly the cycles it asks for.
MachinePtr make_stopped_machine(const std::vector<uint16_t>& dsp) {
    std::vector<uint8_t> rom = ROM_OF(stop_loop);
    MachinePtr machine(pnx07_create(rom.data(), TEST_ROM_BYTES, dsp.data(), (int32_t)dsp.size()));
    run(machine.get(), 1);
    return machine;
}

// Each case runs one slice of `chunk` cycles that ends on a sample boundary
// and checks what the DSP ran (its pc counts its one-word instructions) and
// the credit it leaves.
TEST(DspShare, OneChunkFollowsTheCreditArithmetic) {
    constexpr uint16_t NOP = 0x7F80;   // 1 cycle
    constexpr uint16_t TBLR = 0x6700;  // 3 cycles
    struct Case {
        const char* what;
        uint16_t instruction;
        bool held;
        int32_t credit, chunk;
        int32_t credit_after, steps;
    } cases[] = {
        { "even share", NOP, false, 0, 32, 0, 16 },
        { "odd cycle not carried", NOP, false, 1, 32, 0, 16 },
        { "debt paid first", NOP, false, -2, 32, 0, 15 },
        { "too little for a DSP cycle", NOP, false, 0, 1, 1, 0 },
        { "remainder completes a cycle", NOP, false, 1, 1, 0, 1 },
        { "debt not yet paid", NOP, false, -7, 4, -3, 0 },
        { "overshoot becomes a debt", TBLR, false, 0, 32, -4, 6 },
        { "debt of the last burst", TBLR, false, -2, 32, 0, 5 },
        { "one long instruction", TBLR, false, 0, 3, -4, 1 },
        { "held: credit builds up", NOP, true, 5, 7, 12, 0 },
        { "held after a debt", TBLR, true, -4, 32, 28, 0 },
    };
    for (const Case& c : cases) {
        MachinePtr machine = make_stopped_machine(std::vector<uint16_t>(DSP_PROGRAM_WORDS, c.instruction));
        Machine* m = machine.get();
        m->dsp.held_in_reset = c.held ? 1 : 0;
        m->dsp_credit = c.credit;
        m->sample_phase = CYCLES_PER_SAMPLE - c.chunk;
        uint64_t cycles_before = m->cpu_cycles;
        run(m, 1);
        ASSERT_EQ(m->cpu_cycles - cycles_before, (uint64_t)c.chunk) << c.what << ": one slice";
        EXPECT_EQ(m->sample_phase, 0) << c.what;
        EXPECT_EQ(m->dsp_credit, c.credit_after) << c.what;
        EXPECT_EQ(m->dsp.pc, c.steps) << c.what;
    }
}

// A slice that runs past the boundary is split there: the DSP's share up to
// the boundary runs before the tick takes its word, the rest after it.
TEST(DspShare, ASliceIsSplitAtTheSampleBoundary) {
    // LACK 0x7F; SACL 0; loop: OUT 0,PA1; B loop: 0x007F to the DAC from the
    // DSP's fifth cycle on, and every 4 cycles after.
    static const uint16_t DSP_OUT_7F[] = { 0x7E7F, 0x5000, 0x4900, 0xF900, 0x0002 };
    constexpr uint16_t OLD_WORD = 0x0100;
    struct Case {
        const char* what;
        int32_t credit;          // before the slice; the first cycle up to the boundary adds 1
        bool fifo_full;
        int16_t sample;
        int32_t words_after;
    } cases[] = {
        // Budget 3 at the boundary: the word is out before the tick.
        { "share before the boundary", 5, false, 0x0070, -1 },
        // Budget 0 at the boundary; after the tick has made room, the DSP's word fits.
        { "share after the boundary", 0, true, (int16_t)OLD_WORD, (int32_t)DAC_FIFO_WORDS },
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rom = ROM_OF(counter);
        MachinePtr machine = make_machine(rom, DSP_OUT_7F);
        Machine* m = machine.get();
        run(m, 1);
        if (c.fifo_full)
            for (uint32_t i = 0; i < DAC_FIFO_WORDS; i++) word_fifo_push(m->dac_fifo, OLD_WORD);
        m->dsp.held_in_reset = 0;
        m->dsp_credit = c.credit;
        // One cycle to the boundary: the 68000's next instruction runs past it.
        m->sample_phase = CYCLES_PER_SAMPLE - 1;
        std::vector<int16_t> out = run(m, 1);
        ASSERT_GT(m->sample_phase, 1) << c.what << ": the slice ran past the boundary";
        EXPECT_EQ(out[0], c.sample) << c.what;
        if (c.words_after >= 0) {
            EXPECT_EQ(m->dac_fifo.count, c.words_after) << c.what;
            EXPECT_EQ(m->dac_fifo.data[(m->dac_fifo.write - 1) & (DAC_FIFO_WORDS - 1)], 0x007F) << c.what;
        }
    }
}

TEST(DspShare, RunningDspKeepsStepWithHalfTheCycles) {
    MachinePtr machine = make_machine(ROM_OF(counter), DSP_COUNT);
    Machine* m = machine.get();
    hostport_write_control(m, 0);
    run(m, 100);
    // LACK and SACL, then 3 cycles a pass: acc counts the DSP's cycles / 3.
    int64_t dsp_cycles = (int64_t)m->cpu_cycles / DSP_CYCLE_DIVISOR;
    EXPECT_NEAR(m->dsp.acc, dsp_cycles / DSP_COUNT_LOOP_CYCLES, 3);
}

// A credit near the top of its range holds at INT32_MAX instead of overflowing.
TEST(DspShare, CreditOfAVeryLongHoldSaturates) {
    MachinePtr machine = make_machine(ROM_OF(stop_loop), DSP_COUNT);
    Machine* m = machine.get();
    m->dsp_credit = INT32_MAX - 10;
    run(m, 2);
    EXPECT_EQ(m->dsp_credit, INT32_MAX);
    EXPECT_EQ(m->dsp.acc, 0);
}

TEST(Counters, HoldAtTheirMaximum) {
    MachinePtr machine = make_machine(ROM_OF(stop_loop));
    Machine* m = machine.get();
    hostport_write_control(m, 0);
    m->dac_fifo.data[0] = 0x4000;
    m->dac_ticks = INT32_MAX - 1;
    m->outfifo_underruns = INT32_MAX - 1;
    m->unmapped_accesses = INT32_MAX - 1;
    run(m, 3);
    bus_read8(m, 0x040000);
    bus_write8(m, 0x040000, 0);
    EXPECT_EQ(m->dac_ticks, INT32_MAX);
    EXPECT_EQ(m->outfifo_underruns, INT32_MAX);
    EXPECT_EQ(m->unmapped_accesses, INT32_MAX);
}

// The same board run in different divisions gives the same samples and state.
TEST(RunSamples, OutputDoesNotDependOnHowRequestsAreDivided) {
    std::vector<uint8_t> rom = ROM_OF(counter);
    const std::vector<std::vector<int32_t>> divisions = {
        { 300 }, { 1, 1, 298 }, { 150, 150 }, { 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 230 }, { 299, 1 },
    };
    MachinePtr reference;
    std::vector<int16_t> expected;
    for (const auto& division : divisions) {
        MachinePtr machine = make_ramp_machine(rom);
        std::vector<int16_t> samples;
        for (int32_t count : division) {
            std::vector<int16_t> part = run(machine.get(), count);
            samples.insert(samples.end(), part.begin(), part.end());
        }
        if (!reference) {
            expected = samples;
            reference = std::move(machine);
            bool any_sound = false;
            for (int16_t s : expected) any_sound |= s != 0;
            EXPECT_TRUE(any_sound) << "the ramp reaches the output";
            continue;
        }
        EXPECT_EQ(samples, expected) << division.size() << " calls";
        expect_same_run(machine.get(), reference.get(), "divided run");
    }
}

TEST(RunSamples, TwoOneSampleCallsEqualOneTwoSampleCall) {
    std::vector<uint8_t> rom = ROM_OF(counter);
    MachinePtr once = make_ramp_machine(rom);
    std::vector<int16_t> two = run(once.get(), 2);
    MachinePtr twice = make_ramp_machine(rom);
    std::vector<int16_t> first = run(twice.get(), 1);
    std::vector<int16_t> second = run(twice.get(), 1);
    EXPECT_EQ(two[0], first[0]);
    EXPECT_EQ(two[1], second[0]);
    expect_same_run(once.get(), twice.get(), "1 + 1");
}

// Each call swaps the other machine's context out and its own in.
TEST(RunSamples, AlternatingMachinesEachContinueExactly) {
    std::vector<uint8_t> rom = ROM_OF(counter);
    MachinePtr a = make_ramp_machine(rom);
    MachinePtr b = make_ramp_machine(rom);
    std::vector<int16_t> a_samples, b_samples;
    for (int i = 0; i < 40; i++) {
        std::vector<int16_t> part = run(a.get(), 3);
        a_samples.insert(a_samples.end(), part.begin(), part.end());
        EXPECT_EQ(current_machine, a.get());
        part = run(b.get(), 2);
        b_samples.insert(b_samples.end(), part.begin(), part.end());
    }
    MachinePtr ref_a = make_ramp_machine(rom);
    EXPECT_EQ(run(ref_a.get(), 120), a_samples);
    expect_same_run(a.get(), ref_a.get(), "machine a");
    MachinePtr ref_b = make_ramp_machine(rom);
    EXPECT_EQ(run(ref_b.get(), 80), b_samples);
    expect_same_run(b.get(), ref_b.get(), "machine b");
}

// The DUART's counter/timer moves by the cycles that each slice used, which
// with a running 68000 are often more than it asked for.
TEST(RunSamples, DuartCounterFollowsTheCyclesUsed) {
    MachinePtr machine = make_run(ROM_OF(counter), 1);
    Machine* m = machine.get();
    duart_write(&m->duart, DUART_REG_ACR, 0x30);   // counter mode, clock X1/16
    duart_write(&m->duart, DUART_REG_CTUR, 0xFF);
    duart_write(&m->duart, DUART_REG_CTLR, 0xFF);
    duart_read(&m->duart, DUART_REG_START_SOPR);
    uint64_t cycles_before = m->cpu_cycles;
    run(m, 20);
    int32_t running = 0, value = 0;
    pnx07_debug_duart(m, &running, &value, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(running, 1);
    double ticks = (double)(m->cpu_cycles - cycles_before) * DUART_CLOCK_X1_16_HZ / CPU_CLOCK_HZ;
    EXPECT_NEAR(0xFFFF - value, ticks, 1.0);
}

TEST(RunSamples, WaitingTextIsPumpedBeforeEverySlice) {
    MachinePtr machine = make_machine(ROM_OF(stop_loop));
    Machine* m = machine.get();
    std::vector<uint8_t> text(600, 'a');
    ASSERT_EQ(pnx07_feed_text(m, text.data(), 600), 600);
    DuartChannel& b = m->duart.channel[DUART_CHANNEL_B];
    ASSERT_EQ(b.rx_fifo.count, (int32_t)DUART_RX_FIFO_BYTES);
    for (int i = 0; i < 50; i++) {
        uint8_t byte;
        duart_rx_pop(&b, &byte);
    }
    run(m, 1);
    EXPECT_EQ(b.rx_fifo.count, (int32_t)DUART_RX_FIFO_BYTES);
    EXPECT_EQ(pnx07_pending_text(m), 600 - (int32_t)DUART_RX_FIFO_BYTES - 50);
}

}  // namespace
