// The DUART's interrupt status and its interrupt output: which ISR bits are
// set, and the exact points at which the output is re-evaluated.
#include <functional>
#include "duart_fixture.h"

namespace {

// isr is the status expected once set has changed a freshly reset DUART.
struct IsrCase {
    const char* name;
    std::function<void(Duart&)> set;
    uint8_t isr;
};

// Both halves are needed for the receiver's bit; the rows with just one of them expect 0.
void enable_rx_with_byte(DuartChannel& ch) {
    ch.rx_enabled = 1;
    byte_ring_push(ch.rx_fifo, 0x31);
}

// The last row sets all five sources: 0x01 + 0x02 + 0x08 + 0x10 + 0x20 = 0x3B.
const IsrCase isr_cases[] = {
    {"nothing", [](Duart&) {}, 0x00},
    {"tx A", [](Duart& d) { d.channel[DUART_CHANNEL_A].tx_enabled = 1; }, 0x01},
    {"rx A with byte", [](Duart& d) { enable_rx_with_byte(d.channel[DUART_CHANNEL_A]); }, 0x02},
    {"rx A enabled, empty", [](Duart& d) { d.channel[DUART_CHANNEL_A].rx_enabled = 1; }, 0x00},
    {"rx A disabled, byte", [](Duart& d) { byte_ring_push(d.channel[DUART_CHANNEL_A].rx_fifo, 1); }, 0x00},
    {"counter ready", [](Duart& d) { d.counter_ready = 1; }, 0x08},
    {"tx B", [](Duart& d) { d.channel[DUART_CHANNEL_B].tx_enabled = 1; }, 0x10},
    {"rx B with byte", [](Duart& d) { enable_rx_with_byte(d.channel[DUART_CHANNEL_B]); }, 0x20},
    {"rx B enabled, empty", [](Duart& d) { d.channel[DUART_CHANNEL_B].rx_enabled = 1; }, 0x00},
    {"rx B disabled, byte", [](Duart& d) { byte_ring_push(d.channel[DUART_CHANNEL_B].rx_fifo, 1); }, 0x00},
    {"everything",
     [](Duart& d) {
         for (DuartChannel& ch : d.channel) {
             ch.tx_enabled = 1;
             enable_rx_with_byte(ch);
         }
         d.counter_ready = 1;
         // Mask, output port and input port are filled to show that they add no bits to the
         // status.
         d.imr = 0xFF;
         d.opr = 0xFF;
         d.input_port = 0xFF;
     },
     0x3B},
};

// Checks the function and the register read against the same value. The mask is 0 after a reset in
// most rows, so the register must show bits that are not unmasked.
TEST_F(DuartTest, IsrTable) {
    for (const IsrCase& c : isr_cases) {
        duart_reset(&d);
        c.set(d);
        EXPECT_EQ(duart_isr(&d), c.isr) << c.name;
        EXPECT_EQ(rd(DUART_REG_ISR_IMR), c.isr) << c.name;
    }
    EXPECT_TRUE(irqs.empty());   // ISR reads never re-evaluate the output
}

// Calls the evaluation directly and changes the fields by hand, so each entry in irqs comes from
// one known call. A repeated call with the same state must stay silent.
TEST_F(DuartTest, UpdateIrqReportsOnlyChangesAndFollowsTheMask) {
    d.counter_ready = 1;
    duart_update_irq(&d);                 // imr 0: masked
    EXPECT_TRUE(irqs.empty());
    d.imr = 0xF7;                         // every bit but the counter's
    duart_update_irq(&d);
    EXPECT_TRUE(irqs.empty());
    d.imr = 0x08;
    duart_update_irq(&d);
    duart_update_irq(&d);
    EXPECT_EQ(irqs, std::vector<int32_t>{1});
    EXPECT_EQ(d.irq_out, 1);
    d.counter_ready = 0;
    duart_update_irq(&d);
    duart_update_irq(&d);
    EXPECT_EQ(irqs, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(d.irq_out, 0);
}

// Every case starts with channel B's transmitter enabled and unmasked but the
// output still low, so any re-evaluation raises it. A re-evaluation point must
// report exactly one change; every other access must report none.
struct PointCase {
    // act makes one kind of access; reevaluates tells whether the primed interrupt must come out.
    const char* name;
    std::function<void(DuartTest&)> act;
    bool reevaluates;
};

class DuartIrqPointTest : public DuartTest {
protected:
    // Writes the fields directly: going through the IMR register would itself re-evaluate the
    // output and raise it before the access under test.
    void prime() {
        b().tx_enabled = 1;
        d.imr = 0x10;
        ASSERT_EQ(d.irq_out, 0);
    }
};

// Re-evaluation does not depend on the access changing anything about channel B: a byte for
// channel A, or one refused by a full queue, counts too. Reading an empty channel B queue does
// not, while taking a byte from it does.
const PointCase point_cases[] = {
    {"IMR write", [](DuartTest& t) { t.wr(DUART_REG_ISR_IMR, 0x10); }, true},
    {"RHRB pop", [](DuartTest& t) { t.queue(t.b(), {0x41}); t.rd(DUART_REG_RHRB_THRB); }, true},
    {"stop-counter read", [](DuartTest& t) { t.rd(DUART_REG_STOP_ROPR); }, true},
    {"receive taken", [](DuartTest& t) { duart_receive(&t.d, DUART_CHANNEL_B, 0x41); }, true},
    {"receive refused", [](DuartTest& t) { t.fill(t.b()); duart_receive(&t.d, DUART_CHANNEL_B, 0x41); }, true},
    {"receive on channel A", [](DuartTest& t) { duart_receive(&t.d, DUART_CHANNEL_A, 0x41); }, true},
    {"counter expiry",
     [](DuartTest& t) {
         // Preload 1 in timer mode is a period of 2 ticks; the 10 cycles below give 3.69 ticks and
         // so an expiry.
         t.wr(DUART_REG_ACR, 0x60);
         t.wr(DUART_REG_CTLR, 1);
         t.rd(DUART_REG_START_SOPR);
         duart_step_counter(&t.d, 10);
     },
     true},
    {"RHRB read of empty queue", [](DuartTest& t) { t.rd(DUART_REG_RHRB_THRB); }, false},
    {"RHRA read", [](DuartTest& t) { t.rd(DUART_REG_RHRA_THRA); }, false},
    {"ISR read", [](DuartTest& t) { t.rd(DUART_REG_ISR_IMR); }, false},
    {"status reads", [](DuartTest& t) { t.rd(DUART_REG_SRA_CSRA); t.rd(DUART_REG_SRB_CSRB); }, false},
    {"mode register access", [](DuartTest& t) { t.wr(DUART_REG_MRB, 1); t.rd(DUART_REG_MRB); }, false},
    {"command B", [](DuartTest& t) { t.wr(DUART_REG_CRB, 0x05); }, false},
    {"command A", [](DuartTest& t) { t.wr(DUART_REG_CRA, 0x05); }, false},
    {"clock select", [](DuartTest& t) { t.wr(DUART_REG_SRB_CSRB, 0xBB); }, false},
    {"ACR write", [](DuartTest& t) { t.wr(DUART_REG_ACR, 0x60); }, false},
    {"preload writes", [](DuartTest& t) { t.wr(DUART_REG_CTUR, 1); t.wr(DUART_REG_CTLR, 2); }, false},
    {"start-counter read", [](DuartTest& t) { t.wr(DUART_REG_ACR, 0x60); t.rd(DUART_REG_START_SOPR); }, false},
    {"counter step without expiry",
     [](DuartTest& t) {
         // The preload stays 0, so 0x20000 ticks are loaded and the 1000 cycles, about 369 ticks,
         // cannot reach an expiry.
         t.wr(DUART_REG_ACR, 0x60);
         t.rd(DUART_REG_START_SOPR);
         duart_step_counter(&t.d, 1000);
     },
     false},
    {"counter step while stopped", [](DuartTest& t) { duart_step_counter(&t.d, 1000000); }, false},
    {"output port writes",
     [](DuartTest& t) { t.wr(DUART_REG_START_SOPR, 0xFF); t.wr(DUART_REG_STOP_ROPR, 0x0F); }, false},
    {"transmit writes", [](DuartTest& t) { t.wr(DUART_REG_RHRB_THRB, 1); t.wr(DUART_REG_RHRA_THRA, 1); }, false},
    {"input port read", [](DuartTest& t) { t.rd(DUART_REG_IP); }, false},
    {"ignored writes", [](DuartTest& t) { t.wr(DUART_REG_OPCR, 1); t.wr(DUART_REG_IP, 1); }, false},
    {"write-only reads",
     [](DuartTest& t) {
         // These addresses have a function on writing; reading them must leave the output alone.
         for (uint32_t r : {DUART_REG_CRA, DUART_REG_ACR, DUART_REG_CTUR, DUART_REG_CTLR, DUART_REG_CRB,
                            DUART_REG_OPCR})
             t.rd(r);
     },
     false},
};

TEST_F(DuartIrqPointTest, OutputIsReevaluatedAtExactlyTheListedPoints) {
    for (const PointCase& c : point_cases) {
        // Clears the whole record, so the output latch and registers of the last case cannot carry
        // over.
        SetUp();
        // SetUp does not empty this list, so it is cleared here.
        irqs.clear();
        prime();
        c.act(*this);
        if (c.reevaluates) {
            // One entry exactly: a missed evaluation leaves the list empty, and a repeated report
            // would add to it.
            EXPECT_EQ(irqs, std::vector<int32_t>{1}) << c.name;
            EXPECT_EQ(d.irq_out, 1) << c.name;
        } else {
            EXPECT_TRUE(irqs.empty()) << c.name;
            EXPECT_EQ(d.irq_out, 0) << c.name;
        }
    }
}

// Enabling the transmitter sets its ISR bit at once, but the output waits. Writing the same mask
// again is enough to bring it up.
TEST_F(DuartTest, EnabledTransmitterRaisesTheOutputOnlyAtTheNextPoint) {
    wr(DUART_REG_ISR_IMR, 0x10);
    EXPECT_TRUE(irqs.empty());
    wr(DUART_REG_CRB, 0x05);
    EXPECT_EQ(rd(DUART_REG_ISR_IMR), 0x10);
    EXPECT_TRUE(irqs.empty());
    wr(DUART_REG_ISR_IMR, 0x10);
    EXPECT_EQ(irqs, std::vector<int32_t>{1});
}

// The reverse case: command 0x08 disables the transmitter and its ISR bit goes away, while the
// output stays high until something evaluates it.
TEST_F(DuartTest, DisabledTransmitterKeepsTheOutputHighUntilTheNextPoint) {
    wr(DUART_REG_CRB, 0x04);
    wr(DUART_REG_ISR_IMR, 0x10);
    ASSERT_EQ(irqs, std::vector<int32_t>{1});
    wr(DUART_REG_CRB, 0x08);
    EXPECT_EQ(rd(DUART_REG_ISR_IMR), 0x00);
    EXPECT_EQ(d.irq_out, 1);
    EXPECT_EQ(irqs, std::vector<int32_t>{1});
    duart_receive(&d, DUART_CHANNEL_B, 0x41);   // receiver disabled: queued, and the output drops
    EXPECT_EQ(irqs, (std::vector<int32_t>{1, 0}));
}

// The output follows whether the queue holds a byte, not how many. The second byte adds no report,
// and the first read leaves one byte, so the output stays high.
TEST_F(DuartTest, ReceiverInterruptFollowsTheQueue) {
    wr(DUART_REG_CRB, 0x01);
    wr(DUART_REG_ISR_IMR, 0x20);
    EXPECT_TRUE(irqs.empty());
    duart_receive(&d, DUART_CHANNEL_B, 0x41);
    duart_receive(&d, DUART_CHANNEL_B, 0x42);
    EXPECT_EQ(irqs, std::vector<int32_t>{1});
    EXPECT_EQ(rd(DUART_REG_RHRB_THRB), 0x41);
    EXPECT_EQ(irqs, std::vector<int32_t>{1});
    EXPECT_EQ(rd(DUART_REG_RHRB_THRB), 0x42);   // the last byte taken drops the output
    EXPECT_EQ(irqs, (std::vector<int32_t>{1, 0}));
    // An empty queue reads as 0 and reports nothing more.
    EXPECT_EQ(rd(DUART_REG_RHRB_THRB), 0x00);
    EXPECT_EQ(irqs, (std::vector<int32_t>{1, 0}));
}

// A callback may look at the record, so irq_out must be stored before the call is made.
TEST_F(DuartTest, CallbackSeesTheNewOutputAlreadyStored) {
    // Static, because the lambda must convert to a plain function pointer and so cannot capture a
    // local. The start value -1 makes the final check fail if the callback is not called.
    static int32_t seen = -1;
    d.irq_callback = [](void* user, int32_t irq) {
        seen = static_cast<DuartTest*>(user)->d.irq_out;
        EXPECT_EQ(seen, irq);
    };
    b().tx_enabled = 1;
    wr(DUART_REG_ISR_IMR, 0x10);
    EXPECT_EQ(seen, 1);
}

}  // namespace
