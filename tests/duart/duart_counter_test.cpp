// The DUART's counter/timer: start and stop commands, clock choice, stepping
// by 68000 cycles in double precision, expiry, timer reload and freezing.
#include <math.h>
#include <algorithm>
#include <functional>
#include "duart_fixture.h"

namespace {

// The 68000 clock rate: dividing a cycle count by it gives seconds, which the selected counter
// clock turns into ticks.
constexpr double CYCLES_PER_SECOND = 10000000.0;

// Ticks that a step of `cycles` adds, in the order the DUART computes them.
double ticks(int32_t cycles, double clock_hz) { return (double)cycles / CYCLES_PER_SECOND * clock_hz; }

// Adds one shortcut to the shared fixture, which supplies the DUART and the recorded interrupt
// changes.
class DuartCounterTest : public DuartTest {
public:
    // The preload must be written before the last line, because the read of the start address is
    // the command that copies it into the counter. ACR picks the clock and the mode: in these
    // tests bit 0x40 makes it a timer, whose period is twice the preload.
    void start(uint8_t acr, uint8_t ctur, uint8_t ctlr) {
        wr(DUART_REG_ACR, acr);
        wr(DUART_REG_CTUR, ctur);
        wr(DUART_REG_CTLR, ctlr);
        rd(DUART_REG_START_SOPR);
    }
};

// loaded is the expected counter value and result the byte the start read returns, which is bits
// 8-15 of that value.
struct StartCase {
    uint8_t acr, ctur, ctlr;
    int32_t loaded;
    uint8_t result;
};

// Timer rows double the preload: 0x1234 becomes 0x2468 and the read returns 0x24. Values can
// exceed 16 bits: 0xFFFF doubled is 0x1FFFE, of which the read shows 0xFF.
const StartCase start_cases[] = {
    {0x60, 0x00, 0x00, 0x20000, 0x00},   // timer: a preload of 0 is 0x10000, doubled
    {0x30, 0x00, 0x00, 0x10000, 0x00},   // counter: 0x10000
    {0x30, 0x12, 0x34, 0x1234, 0x12},
    {0x60, 0x12, 0x34, 0x2468, 0x24},
    {0x70, 0xFF, 0xFF, 0x1FFFE, 0xFF},
    {0x30, 0x00, 0x01, 0x0001, 0x00},
    {0x00, 0x01, 0x00, 0x0100, 0x01},    // no clock: loads and runs, but never moves
    {0x40, 0x80, 0x00, 0x10000, 0x00},
};

TEST_F(DuartCounterTest, StartCounterReadLoadsThePreload) {
    for (const StartCase& c : start_cases) {
        duart_reset(&d);
        wr(DUART_REG_ACR, c.acr);
        wr(DUART_REG_CTUR, c.ctur);
        wr(DUART_REG_CTLR, c.ctlr);
        // A leftover fraction must be dropped by the start, or the first tick would come early.
        d.counter_fraction = 0.5;
        d.counter_ready = 1;   // left as it is
        SCOPED_TRACE(::testing::Message() << std::hex << "acr 0x" << (int)c.acr << " preload 0x" << (int)c.ctur
                                          << (int)c.ctlr);
        EXPECT_EQ(rd(DUART_REG_START_SOPR), c.result);
        EXPECT_EQ(d.counter_value, c.loaded);
        EXPECT_EQ(d.counter_fraction, 0.0);
        EXPECT_EQ(d.counter_running, 1);
        EXPECT_EQ(d.counter_ready, 1);
    }
    // None of the starts may signal an interrupt, although counter_ready was set each time.
    EXPECT_TRUE(irqs.empty());
}

// 43 / 10000000 * 230400 = 0.99072, just under one tick, so the value must stay at 1 while the
// fraction is kept.
TEST_F(DuartCounterTest, FortyThreeCyclesAt230400HzOnlyCarryAFraction) {
    // Unmasks the counter's ISR bit, so that an expiry reaches the irqs list.
    wr(DUART_REG_ISR_IMR, 0x08);
    start(0x30, 0x00, 0x01);
    duart_step_counter(&d, 43);
    EXPECT_EQ(d.counter_fraction, ticks(43, DUART_CLOCK_X1_16_HZ));
    EXPECT_NEAR(d.counter_fraction, 0.99072, 1e-12);
    EXPECT_EQ(d.counter_value, 1);
    EXPECT_EQ(d.counter_running, 1);
    EXPECT_EQ(d.counter_ready, 0);
    EXPECT_TRUE(irqs.empty());
    // One more cycle carries the fraction over a whole tick and expires the counter.
    duart_step_counter(&d, 1);
    EXPECT_EQ(d.counter_value, 0);
    EXPECT_EQ(d.counter_ready, 1);
    EXPECT_EQ(irqs, std::vector<int32_t>{1});
}

// One cycle more in a single step gives 1.01376 ticks: one tick takes the counter from 1 to 0 and
// the rest stays as the fraction.
TEST_F(DuartCounterTest, FortyFourCyclesAt230400HzExpireTheCounter) {
    wr(DUART_REG_ISR_IMR, 0x08);
    start(0x30, 0x00, 0x01);
    duart_step_counter(&d, 44);
    EXPECT_EQ(d.counter_value, 0);
    EXPECT_EQ(d.counter_running, 0);
    EXPECT_EQ(d.counter_ready, 1);
    // Compared exactly: the fraction must be the computed tick count minus its whole part, with no
    // other rounding on the way.
    EXPECT_EQ(d.counter_fraction, ticks(44, DUART_CLOCK_X1_16_HZ) - 1);
    EXPECT_NEAR(d.counter_fraction, 0.01376, 1e-12);
    EXPECT_EQ(irqs, std::vector<int32_t>{1});
    EXPECT_EQ(rd(DUART_REG_ISR_IMR), 0x08);
    // A stopped counter no longer moves.
    duart_step_counter(&d, 100000);
    EXPECT_EQ(d.counter_value, 0);
    EXPECT_EQ(d.counter_fraction, ticks(44, DUART_CLOCK_X1_16_HZ) - 1);
    EXPECT_EQ(irqs, std::vector<int32_t>{1});
}

TEST_F(DuartCounterTest, CounterModeRunsExactlyThePreloadedTicks) {
    start(0x30, 0x00, 0x64);   // 100 ticks at 230400 Hz: 4340.3 cycles
    int32_t cycles = 0;
    // The cycle limit ends the loop if the counter fails to expire; the count check below then
    // reports it.
    while (!d.counter_ready && cycles < 10000) {
        duart_step_counter(&d, 1);
        cycles++;
    }
    EXPECT_EQ(cycles, 4341);
    EXPECT_EQ(d.counter_running, 0);
    EXPECT_EQ(d.counter_value, 0);
}

// The fraction carried from step to step must be bit-identical to divide,
// multiply, add; multiplying first drifts in the last bits.
TEST_F(DuartCounterTest, TicksAccumulateInTheStatedDoublePrecisionOrder) {
    // Both rates are tried, as rounding in the last bits depends on the multiplier.
    for (double clock : {DUART_CLOCK_X1_HZ, DUART_CLOCK_X1_16_HZ}) {
        duart_reset(&d);
        // Both settings are timers with preload 0, so 131072 ticks are loaded. The 1000 steps use
        // far fewer, and no reload disturbs the running value.
        start(clock == DUART_CLOCK_X1_HZ ? 0x60 : 0x70, 0x00, 0x00);
        double fraction = 0.0, other_order = 0.0;
        int64_t value = d.counter_value;
        bool orders_differ = false;
        for (int i = 0; i < 1000; i++) {
            // Varies the step from 32 to 44 cycles, so that many different fractions are added up.
            int32_t cycles = 32 + (i * 7) % 13;
            double x = ticks(cycles, clock) + fraction;
            int32_t n = (int32_t)x;
            fraction = n > 0 ? x - n : x;
            value -= n;
            double y = (double)cycles * clock / CYCLES_PER_SECOND + other_order;
            other_order = y - (int32_t)y;
            // Records whether the two orders ever part. Without a difference the exact comparisons
            // would pass for either order and prove nothing.
            orders_differ |= other_order != fraction;
            duart_step_counter(&d, cycles);
            ASSERT_EQ(d.counter_fraction, fraction) << "step " << i;
            ASSERT_EQ(d.counter_value, value) << "step " << i;
        }
        EXPECT_TRUE(orders_differ) << "the sequence must tell the two orders apart";
        EXPECT_EQ(d.counter_ready, 0);
    }
}

// 512 ticks last 1388.9 cycles, so single-cycle steps see the expiry at 1389. The second comes at
// 2 x 1388.9 = 2777.8, thus at 2778, which holds only if the fraction survives the reload.
TEST_F(DuartCounterTest, TimerWithPreload256ExpiresEvery512TicksAndRunsOn) {
    start(0x60, 0x01, 0x00);   // 512 ticks at 3686400 Hz: 1388.9 cycles
    ASSERT_EQ(d.counter_value, 512);
    int32_t expiries[2] = {0, 0};
    int found = 0;
    for (int32_t cycle = 1; cycle <= 3000 && found < 2; cycle++) {
        duart_step_counter(&d, 1);
        if (d.counter_ready) {
            expiries[found++] = cycle;
            EXPECT_GT(d.counter_value, 0);
            EXPECT_LE(d.counter_value, 512);
            // This read clears counter_ready; otherwise the next cycle would be taken for another
            // expiry.
            rd(DUART_REG_STOP_ROPR);
            EXPECT_EQ(d.counter_running, 1);   // a timer keeps running
        }
    }
    EXPECT_EQ(expiries[0], 1389);
    EXPECT_EQ(expiries[1], 2778);
}

TEST_F(DuartCounterTest, TimerInRunLoopSlicesInterruptsOncePerPeriod) {
    wr(DUART_REG_ISR_IMR, 0x08);
    start(0x60, 0x01, 0x00);
    int raised = 0;
    for (int slice = 0; slice < 31249; slice++) {   // 999968 cycles: 368628.2 ticks
        duart_step_counter(&d, 32);
        if (d.irq_out) {
            raised++;
            rd(DUART_REG_STOP_ROPR);                 // the firmware acknowledges
            EXPECT_EQ(d.irq_out, 0);
        }
    }
    EXPECT_EQ(raised, 719);
    // Each acknowledgement drops the output, so each expiry has to record a fresh 1.
    EXPECT_EQ(std::count(irqs.begin(), irqs.end(), 1), 719);
}

// The reload adds periods until the value is above zero. 183 periods would bring 2 - 368 = -366 to
// 0, which is not enough, so a 184th gives 2.
TEST_F(DuartCounterTest, OneStepOverManyPeriodsSignalsOnceAndReloadsAboveZero) {
    wr(DUART_REG_ISR_IMR, 0x08);
    start(0x60, 0x00, 0x01);             // period 2 ticks
    duart_step_counter(&d, 1000);        // 368.64 ticks
    EXPECT_EQ(d.counter_value, 2);       // 2 - 368, then 184 periods added
    EXPECT_NEAR(d.counter_fraction, 0.64, 1e-9);
    EXPECT_EQ(d.counter_ready, 1);
    EXPECT_EQ(irqs, std::vector<int32_t>{1});
}

struct ReloadCase {
    uint8_t ctur, ctlr;   // preload written after the start
    int32_t reloaded;
};

const ReloadCase reload_cases[] = {
    {0x00, 0x64, 200},       // 2 x 100
    {0x01, 0x00, 512},       // 2 x 256
    {0x00, 0x00, 0x20000},   // a preload of 0 reloads 2 x 0x10000
};

// The timer starts with 20 ticks, then gets a new preload while running. The value must stay at 20
// until the expiry, which loads twice the new preload.
TEST_F(DuartCounterTest, TimerReloadReadsThePreloadAfresh) {
    for (const ReloadCase& c : reload_cases) {
        duart_reset(&d);
        start(0x60, 0x00, 0x0A);         // 20 ticks
        wr(DUART_REG_CTUR, c.ctur);      // takes effect at the reload
        wr(DUART_REG_CTLR, c.ctlr);
        EXPECT_EQ(d.counter_value, 20);
        // 55 cycles are 20.27 ticks, so 20 - 20 = 0 and a single reload shows the new period
        // unchanged.
        duart_step_counter(&d, 55);      // 20.27 ticks: expiry at exactly 0, one reload
        EXPECT_EQ(d.counter_ready, 1);
        EXPECT_EQ(d.counter_value, c.reloaded) << std::hex << "preload 0x" << (int)c.ctur << (int)c.ctlr;
    }
}

// 30 cycles give 11.06 ticks: 10 - 11 = -1, and one period of 10 brings it to 9. The stop read
// returns that value and clears the ready flag, but a timer runs on.
TEST_F(DuartCounterTest, StopCounterReadInTimerModeClearsReadyButKeepsCounting) {
    wr(DUART_REG_ISR_IMR, 0x08);
    start(0x60, 0x00, 0x05);             // period 10 ticks
    duart_step_counter(&d, 30);          // 11.06 ticks: expiry, reloaded to 9
    ASSERT_EQ(irqs, std::vector<int32_t>{1});
    int32_t value = d.counter_value;
    EXPECT_EQ(rd(DUART_REG_STOP_ROPR), (uint8_t)value);
    EXPECT_EQ(d.counter_ready, 0);
    EXPECT_EQ(d.counter_running, 1);
    EXPECT_EQ(irqs, (std::vector<int32_t>{1, 0}));   // the counter was its only cause
    // 3 cycles are 1.106 ticks; with the 0.059 carried over that is still one whole tick.
    duart_step_counter(&d, 3);
    EXPECT_EQ(d.counter_value, value - 1);
}

// In counter mode the same read does stop the count: 0x1234 - 23 is 0x121D, so it returns 0x1D,
// and a later step leaves the value alone.
TEST_F(DuartCounterTest, StopCounterReadInCounterModeStopsAndReturnsTheLowByte) {
    start(0x30, 0x12, 0x34);
    duart_step_counter(&d, 1000);        // 23.04 ticks
    EXPECT_EQ(d.counter_value, 0x1234 - 23);
    EXPECT_EQ(rd(DUART_REG_STOP_ROPR), (uint8_t)(0x1234 - 23));
    EXPECT_EQ(d.counter_running, 0);
    duart_step_counter(&d, 1000);
    EXPECT_EQ(d.counter_value, 0x1234 - 23);
}

// The mask admits the counter and channel B's transmitter. Clearing the counter's bit leaves the
// transmitter's bit set, so the output must stay high and report no change.
TEST_F(DuartCounterTest, StopCounterReadKeepsTheOutputWhenAnotherBitHoldsIt) {
    wr(DUART_REG_ISR_IMR, 0x18);
    wr(DUART_REG_CRB, 0x04);
    start(0x60, 0x00, 0x01);
    duart_step_counter(&d, 10);          // the step is a re-evaluation point
    ASSERT_EQ(irqs, std::vector<int32_t>{1});
    rd(DUART_REG_STOP_ROPR);
    EXPECT_EQ(d.irq_out, 1);
    EXPECT_EQ(irqs, std::vector<int32_t>{1});
}

// timer states whether the new ACR value selects timer mode, which decides what the expiry leaves
// behind.
struct ResumeCase {
    uint8_t acr;
    bool timer;
};

const ResumeCase resume_cases[] = {{0x30, false}, {0x60, true}, {0x70, true}};

// Stops the clock in mid-count, checks that value and fraction stand still, then resumes with
// another ACR value. The remaining ticks run at the new clock and the expiry follows the new mode,
// not the one it was started in.
TEST_F(DuartCounterTest, UnclockedAcrFreezesAndANewClockResumesInItsMode) {
    for (const ResumeCase& c : resume_cases) {
        duart_reset(&d);
        start(0x60, 0x00, 0x0A);             // timer, 20 ticks
        duart_step_counter(&d, 30);          // 11.06 ticks
        int32_t value = d.counter_value;
        double fraction = d.counter_fraction;
        wr(DUART_REG_ACR, 0x00);
        duart_step_counter(&d, 100000);
        EXPECT_EQ(d.counter_value, value);
        EXPECT_EQ(d.counter_fraction, fraction);
        EXPECT_EQ(d.counter_running, 1);

        wr(DUART_REG_ACR, c.acr);
        // The fraction is progress already made towards the next tick, so it is subtracted. From 9
        // ticks and 0.0592 the expiry comes after 25 cycles at 3686400 Hz or 389 at 230400 Hz.
        // This must follow the ACR write, which sets counter_clock_hz.
        int32_t to_expiry = (int32_t)ceil((value - fraction) / d.counter_clock_hz * CYCLES_PER_SECOND);
        duart_step_counter(&d, to_expiry - 1);
        EXPECT_EQ(d.counter_ready, 0) << "acr 0x" << std::hex << (int)c.acr;
        duart_step_counter(&d, 1);
        EXPECT_EQ(d.counter_ready, 1) << "acr 0x" << std::hex << (int)c.acr;
        EXPECT_EQ(d.counter_running, c.timer ? 1 : 0);
        // The timer reloads its full 20 ticks; the counter stops at 0.
        EXPECT_EQ(d.counter_value, c.timer ? 20 : 0);
    }
}

// Needs both conditions absent in turn: first a clock without a start, then a start without a
// clock. The second loads 0x10000, as the reset preload is 0, and keeps it.
TEST_F(DuartCounterTest, StepDoesNothingWhileStoppedOrUnclocked) {
    wr(DUART_REG_ACR, 0x60);
    wr(DUART_REG_CTLR, 0x10);
    duart_step_counter(&d, 100000);      // clocked but never started
    EXPECT_EQ(d.counter_value, 0);
    EXPECT_EQ(d.counter_fraction, 0.0);
    EXPECT_EQ(d.counter_ready, 0);
    duart_reset(&d);
    rd(DUART_REG_START_SOPR);            // started but unclocked
    duart_step_counter(&d, 100000);
    EXPECT_EQ(d.counter_value, 0x10000);
    EXPECT_EQ(d.counter_fraction, 0.0);
}

// A damaged saved state can bring any value into these fields; stepping must
// stay defined (no overflow, no out-of-range conversion) and terminate.
struct DamageCase {
    const char* name;
    uint8_t acr, ctlr;
    // Applied after the start, because the start itself sets the value and clears the fraction.
    std::function<void(Duart&)> damage;
    int32_t cycles;
    int32_t value_min, value_max;
};

// INT32_MIN minus a few ticks would overflow 32 bits, and a huge or NaN tick count cannot be
// converted to an integer. A timer must end within 1 to its period, 2 for preload 1, and a counter
// at 0. In the last two rows the timer keeps its loaded 2 x 0x10 = 0x20.
const DamageCase damage_cases[] = {
    {"timer value INT32_MIN", 0x60, 0x01, [](Duart& d) { d.counter_value = INT32_MIN; }, 10, 1, 2},
    {"counter value INT32_MIN", 0x30, 0x01, [](Duart& d) { d.counter_value = INT32_MIN; }, 100, 0, 0},
    {"huge clock", 0x30, 0x01, [](Duart& d) { d.counter_clock_hz = 1e300; }, INT32_MAX, 0, 0},
    {"NaN fraction", 0x60, 0x10, [](Duart& d) { d.counter_fraction = NAN; }, 1000, 0x20, 0x20},
    {"huge negative fraction", 0x60, 0x10, [](Duart& d) { d.counter_fraction = -1e300; }, 1000, 0x20, 0x20},
};

TEST_F(DuartCounterTest, DamagedRestoredValuesStayDefined) {
    for (const DamageCase& c : damage_cases) {
        duart_reset(&d);
        start(c.acr, 0x00, c.ctlr);
        c.damage(d);
        duart_step_counter(&d, c.cycles);
        EXPECT_GE(d.counter_value, c.value_min) << c.name;
        EXPECT_LE(d.counter_value, c.value_max) << c.name;
    }
}

}  // namespace
