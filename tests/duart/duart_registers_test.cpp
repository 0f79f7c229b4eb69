// The DUART's register map: reset values, offset decoding, mode registers,
// commands, status, transmit, output port, ACR clock choice and input port.
#include "duart_fixture.h"

namespace {

// Drives the emulated DUART through its register offsets and compares the struct's fields, the
// bytes read back and what the callbacks received. All but the first test run on the DuartTest
// fixture or a class derived from it: wr and rd access registers, while tx and irqs collect
// transmitted bytes and interrupt output changes. Where a case needs a state without the side
// effects of a register write, the test sets the field directly. Tables of rows drive the command,
// status and clock tests, and the mode register tests run once for each channel.
void no_tx(void*, uint8_t) {}
void no_irq(void*, int32_t) {}

TEST(DuartReset, ClearsEveryFieldButKeepsQueueDataUserAndCallbacks) {
    Duart d;
    // The 0xA5 fill means that a field the reset misses cannot pass for 0. The user pointer and
    // callbacks are set after the fill, so they hold known values that must survive.
    memset(&d, 0xA5, sizeof d);
    int owner = 0;
    d.user = &owner;
    d.tx_callback = no_tx;
    d.irq_callback = no_irq;
    duart_reset(&d);

    for (const DuartChannel& ch : d.channel) {
        EXPECT_EQ(ch.mr1, 0);
        EXPECT_EQ(ch.mr2, 0);
        EXPECT_EQ(ch.mr_pointer, 0);
        EXPECT_EQ(ch.csr, 0);
        EXPECT_EQ(ch.cr, 0);
        EXPECT_EQ(ch.tx_enabled, 0);
        EXPECT_EQ(ch.rx_enabled, 0);
        EXPECT_EQ(ch.rx_fifo.write, 0);
        EXPECT_EQ(ch.rx_fifo.read, 0);
        EXPECT_EQ(ch.rx_fifo.count, 0);
        // Emptying a queue resets its indexes and count only. The first and last data bytes still
        // hold the fill pattern.
        EXPECT_EQ(ch.rx_fifo.data[0], 0xA5);
        EXPECT_EQ(ch.rx_fifo.data[DUART_RX_FIFO_BYTES - 1], 0xA5);
    }
    EXPECT_EQ(d.imr, 0);
    EXPECT_EQ(d.acr, 0);
    EXPECT_EQ(d.opr, 0);
    EXPECT_EQ(d.ctur, 0);
    EXPECT_EQ(d.ctlr, 0);
    EXPECT_EQ(d.counter_running, 0);
    EXPECT_EQ(d.counter_value, 0);
    EXPECT_EQ(d.counter_fraction, 0.0);
    EXPECT_EQ(d.counter_ready, 0);
    EXPECT_EQ(d.counter_clock_hz, 0.0);
    EXPECT_EQ(d.input_port, DUART_IP_RESET);
    EXPECT_EQ(d.ip_reads, 0);
    EXPECT_EQ(d.irq_out, 0);
    EXPECT_EQ(d.user, &owner);
    EXPECT_EQ(d.tx_callback, no_tx);
    EXPECT_EQ(d.irq_callback, no_irq);
}

// Enabling transmitter B sets ISR bit 0x10, and writing the same bit to the mask raises the
// output, which is reported once as 1. The reset then drops irq_out to 0 without a callback, so a
// listener that follows the line through the callback alone still holds 1.
TEST_F(DuartTest, ResetDoesNotReportTheDroppedInterruptOutput) {
    wr(DUART_REG_CRB, 0x04);
    wr(DUART_REG_ISR_IMR, 0x10);
    ASSERT_EQ(irqs, std::vector<int32_t>{1});
    duart_reset(&d);
    EXPECT_EQ(d.irq_out, 0);
    EXPECT_EQ(irqs, std::vector<int32_t>{1});
}

// Bit 4 of the input port is clear on the first read after a reset and set on later ones, which is
// why ip_reads is counted. The low bits change from 5 to 0 after the second reset because
// duart_reset puts input_port back to DUART_IP_RESET.
TEST_F(DuartTest, AfterResetStatusIsrAndModeRegistersReadZeroAndInputPortE5ThenF5) {
    EXPECT_EQ(rd(DUART_REG_SRA_CSRA), 0x00);
    EXPECT_EQ(rd(DUART_REG_SRB_CSRB), 0x00);
    EXPECT_EQ(rd(DUART_REG_ISR_IMR), 0x00);
    EXPECT_EQ(rd(DUART_REG_MRA), 0x00);
    EXPECT_EQ(rd(DUART_REG_MRB), 0x00);
    EXPECT_EQ(rd(DUART_REG_IP), 0xE5);
    EXPECT_EQ(rd(DUART_REG_IP), 0xF5);
    EXPECT_EQ(rd(DUART_REG_IP), 0xF5);
    EXPECT_EQ(d.ip_reads, 3);
    duart_reset(&d);
    EXPECT_EQ(rd(DUART_REG_IP), 0xE0);   // the sequence starts again after a reset
    EXPECT_EQ(rd(DUART_REG_IP), 0xF0);
}

TEST_F(DuartTest, InputPortReadCountSaturatesInsteadOfOverflowing) {
    // Starting one below the limit, the first read reaches INT32_MAX and the next two must stay
    // there. A further signed increment would be undefined behaviour.
    d.ip_reads = INT32_MAX - 1;
    EXPECT_EQ(rd(DUART_REG_IP), 0xF5);
    EXPECT_EQ(rd(DUART_REG_IP), 0xF5);
    EXPECT_EQ(rd(DUART_REG_IP), 0xF5);
    EXPECT_EQ(d.ip_reads, INT32_MAX);
}

TEST_F(DuartTest, OnlyOffsetBits1To4SelectTheRegister) {
    // All six offsets reduce to 0x0A under the mask 0x1E: 0x2B & 0x1E and 0xFFFFFFEA & 0x1E both
    // give 0x0A. Each write uses a different value, so one that missed IMR would leave the
    // previous value behind and fail.
    const uint32_t aliases[] = {0x0A, 0x0B, 0x2A, 0x2B, 0xFFFFFFEA, 0xFFFFFFEB};
    for (uint32_t offset : aliases) {
        uint8_t value = (uint8_t)(offset + 1);
        wr(offset, value);
        EXPECT_EQ(d.imr, value) << std::hex << offset;
    }
    wr(0x0D, 0x12);       // odd byte of CTUR
    wr(0x2F, 0x34);       // CTLR above the window
    EXPECT_EQ(d.ctur, 0x12);
    EXPECT_EQ(d.ctlr, 0x34);
    b().tx_enabled = 1;
    EXPECT_EQ(rd(0x13), 0x0C);
    EXPECT_EQ(rd(0x33), 0x0C);
}

// Write-only and unimplemented registers read 0 and a read changes nothing.
TEST_F(DuartTest, WriteOnlyRegistersReadZeroWithoutSideEffects) {
    wr(DUART_REG_ACR, 0x60);
    wr(DUART_REG_CTUR, 0x12);
    wr(DUART_REG_CTLR, 0x34);
    wr(DUART_REG_CRA, 0x15);
    wr(DUART_REG_CRB, 0x15);
    // With bytes waiting in channel A, a read of its holding register that popped or returned one
    // would show up here.
    queue(a(), {0x41, 0x42});
    Duart before;
    // memcpy also copies the padding bytes, which a struct assignment need not do, so the memcmp
    // below can compare the whole struct.
    memcpy(&before, &d, sizeof d);
    const uint32_t offsets[] = {DUART_REG_CRA, DUART_REG_RHRA_THRA, DUART_REG_ACR, DUART_REG_CTUR,
                                DUART_REG_CTLR, DUART_REG_CRB, DUART_REG_OPCR};
    for (uint32_t offset : offsets) EXPECT_EQ(rd(offset), 0) << std::hex << offset;
    EXPECT_EQ(memcmp(&before, &d, sizeof d), 0);
}

TEST_F(DuartTest, IgnoredWritesChangeNothing) {
    Duart before;
    memcpy(&before, &d, sizeof d);
    for (uint32_t offset : {DUART_REG_RHRA_THRA, DUART_REG_OPCR, DUART_REG_IP}) wr(offset, 0xFF);
    EXPECT_EQ(memcmp(&before, &d, sizeof d), 0);
    EXPECT_TRUE(tx.empty());
    EXPECT_TRUE(irqs.empty());
}

class DuartModeRegisterTest : public DuartTest, public ::testing::WithParamInterface<int32_t> {
protected:
    // Channel A's register offsets also serve as distances from the start of either bank. base() +
    // DUART_REG_CRA therefore reaches CRA for channel A and CRB for channel B.
    uint32_t base() const { return GetParam() == DUART_CHANNEL_B ? DUART_REG_MRB : DUART_REG_MRA; }
    DuartChannel& ch() { return d.channel[GetParam()]; }
};

TEST_P(DuartModeRegisterTest, FirstWriteGoesToMr1ThenMr2UntilPointerReset) {
    wr(base(), 0x11);
    EXPECT_EQ(rd(base()), 0x00);   // pointer now at MR2, which is still 0
    wr(base(), 0x22);
    // The pointer stays at MR2 after the second write, so 0x33 replaces 0x22 there and does not go
    // back to MR1.
    wr(base(), 0x33);
    EXPECT_EQ(ch().mr1, 0x11);
    EXPECT_EQ(ch().mr2, 0x33);
    EXPECT_EQ(rd(base()), 0x33);
    EXPECT_EQ(rd(base()), 0x33);   // reads never move the pointer
    wr(base() + DUART_REG_CRA, 0x10);
    EXPECT_EQ(rd(base()), 0x11);
    // The pointer was reset and the read in between left it alone, so this write lands in MR1 and
    // moves the pointer on to MR2 again.
    wr(base(), 0x44);
    EXPECT_EQ(ch().mr1, 0x44);
    EXPECT_EQ(ch().mr2, 0x33);
    EXPECT_EQ(rd(base()), 0x33);
    // The other channel's mode registers are untouched.
    const DuartChannel& other = d.channel[1 - GetParam()];
    EXPECT_EQ(other.mr1, 0);
    EXPECT_EQ(other.mr_pointer, 0);
}

TEST_P(DuartModeRegisterTest, ClockSelectIsStoredButTheOffsetReadsStatus) {
    // Writes and reads at this offset reach different registers: the write stores the clock select
    // and the read returns the status, which is 0 with both directions disabled.
    wr(base() + DUART_REG_SRA_CSRA, 0xBB);
    EXPECT_EQ(ch().csr, 0xBB);
    EXPECT_EQ(rd(base() + DUART_REG_SRA_CSRA), 0x00);
    EXPECT_EQ(d.channel[1 - GetParam()].csr, 0);
}

INSTANTIATE_TEST_SUITE_P(BothChannels, DuartModeRegisterTest,
                         ::testing::Values(DUART_CHANNEL_A, DUART_CHANNEL_B));

// One row gives the channel state before a command, the command byte and the state expected after
// it.
struct CommandCase {
    uint8_t rx_before, tx_before, pointer_before;
    uint8_t command;
    int32_t rx_after, tx_after;
    uint8_t pointer_after;
};

// Bits 0-1 control the receiver, bits 2-3 the transmitter and bits 4-6 hold a separate command, so
// one byte can do three things. For example, 0x15 enables both directions and resets the mode
// pointer. When the enable and disable bits of one direction are both set, disable wins.
const CommandCase command_cases[] = {
    // rx tx ptr  command  rx tx ptr
    {0, 0, 1, 0x01, 1, 0, 1},     // enable receiver
    {1, 1, 1, 0x02, 0, 1, 1},     // disable receiver
    {0, 0, 1, 0x03, 0, 0, 1},     // enable and disable: disabled
    {1, 0, 1, 0x03, 0, 0, 1},
    {0, 0, 1, 0x04, 0, 1, 1},     // enable transmitter
    {1, 1, 1, 0x08, 1, 0, 1},     // disable transmitter
    {0, 1, 1, 0x0C, 0, 0, 1},     // enable and disable: disabled
    {0, 0, 1, 0x05, 1, 1, 1},     // both enabled
    {1, 1, 1, 0x0A, 0, 0, 1},     // both disabled
    {1, 1, 1, 0x10, 1, 1, 0},     // reset MR pointer
    {0, 0, 1, 0x15, 1, 1, 0},
    {1, 1, 1, 0x90, 1, 1, 0},     // bit 7 is not part of the command field
    {1, 1, 1, 0x20, 1, 1, 1},     // reset receiver: no effect
    {1, 1, 1, 0x30, 1, 1, 1},     // reset transmitter: no effect
    {1, 1, 1, 0x40, 1, 1, 1},     // reset error status
    {1, 1, 1, 0x50, 1, 1, 1},     // reset break change interrupt
    {1, 1, 1, 0x60, 1, 1, 1},     // start break
    {1, 1, 1, 0x70, 1, 1, 1},     // stop break
    {1, 1, 1, 0x00, 1, 1, 1},
};

TEST_F(DuartTest, CommandTable) {
    for (const CommandCase& c : command_cases) {
        DuartChannel& ch = b();
        // The state is written straight into the fields, so a row does not depend on what the
        // previous row's command left behind.
        ch.rx_enabled = c.rx_before;
        ch.tx_enabled = c.tx_before;
        ch.mr_pointer = c.pointer_before;
        // Without the clear, each row would add two bytes to those already there, and the second
        // row would find a count of 4.
        byte_ring_clear(ch.rx_fifo);
        queue(ch, {0x61, 0x62});
        wr(DUART_REG_CRB, c.command);
        SCOPED_TRACE(::testing::Message() << "command 0x" << std::hex << (int)c.command);
        EXPECT_EQ(ch.cr, c.command);
        EXPECT_EQ(ch.rx_enabled, c.rx_after);
        EXPECT_EQ(ch.tx_enabled, c.tx_after);
        EXPECT_EQ(ch.mr_pointer, c.pointer_after);
        EXPECT_EQ(ch.rx_fifo.count, 2);   // no command empties the queue
        EXPECT_EQ(a().cr, 0);              // channel A untouched
    }
    // Several rows enable the transmitter, yet no interrupt is reported because no row sets a mask
    // bit.
    EXPECT_TRUE(irqs.empty());
}

TEST_F(DuartTest, CommandRegisterAReachesChannelA) {
    wr(DUART_REG_CRA, 0x05);
    EXPECT_EQ(a().rx_enabled, 1);
    EXPECT_EQ(a().tx_enabled, 1);
    EXPECT_EQ(b().rx_enabled, 0);
    EXPECT_EQ(b().tx_enabled, 0);
}

// queued is a flag: nonzero puts one byte in the channel's queue before the status is read.
struct StatusCase {
    int32_t rx_enabled, queued, tx_enabled;
    uint8_t status;
};

// Bit 0x01 needs both an enabled receiver and a queued byte. The two transmitter bits 0x04 and
// 0x08 appear together and follow tx_enabled alone, so a row with everything set gives 0x01 + 0x0C
// = 0x0D.
const StatusCase status_cases[] = {
    {0, 0, 0, 0x00},
    {1, 0, 0, 0x00},
    {0, 1, 0, 0x00},   // queued bytes show only once the receiver is enabled
    {1, 1, 0, 0x01},
    {0, 0, 1, 0x0C},
    {1, 1, 1, 0x0D},
    {0, 1, 1, 0x0C},
};

TEST_F(DuartTest, StatusTableForBothChannels) {
    for (const StatusCase& c : status_cases) {
        for (int32_t index : {DUART_CHANNEL_A, DUART_CHANNEL_B}) {
            // The reset removes the enables and the queued byte of the previous case, which would
            // otherwise leak into this one.
            duart_reset(&d);
            DuartChannel& ch = d.channel[index];
            ch.rx_enabled = c.rx_enabled;
            ch.tx_enabled = c.tx_enabled;
            if (c.queued) queue(ch, {0x7A});
            uint32_t sr = index == DUART_CHANNEL_B ? DUART_REG_SRB_CSRB : DUART_REG_SRA_CSRA;
            EXPECT_EQ(duart_status(&ch), c.status);
            EXPECT_EQ(rd(sr), c.status) << "channel " << index << " rx " << c.rx_enabled << " queued "
                                        << c.queued << " tx " << c.tx_enabled;
        }
    }
}

// No byte is queued, so enabling both directions shows only the transmitter: 0x0C in the status
// and 0x10 in the ISR. The ISR reads 0x10 although no mask bit was written.
TEST_F(DuartTest, Command05OnChannelBMakesSrbReadReadyAndEmpty) {
    wr(DUART_REG_CRB, 0x05);
    EXPECT_EQ(rd(DUART_REG_SRB_CSRB), 0x0C);
    EXPECT_EQ(rd(DUART_REG_ISR_IMR), 0x10);
}

TEST_F(DuartTest, ChannelBTransmitCallsTxCallbackWhateverTheTransmitterState) {
    wr(DUART_REG_RHRB_THRB, 0x48);   // transmitter disabled after reset
    wr(DUART_REG_CRB, 0x04);
    wr(DUART_REG_RHRB_THRB, 0x00);
    wr(0x17, 0xFF);                  // odd byte of the pair
    EXPECT_EQ(tx, (std::vector<uint8_t>{0x48, 0x00, 0xFF}));
    // Transmitted bytes are not looped back into the channel's own receive queue.
    EXPECT_EQ(b().rx_fifo.count, 0);
}

// Even with its transmitter enabled, channel A hands nothing to the callback.
TEST_F(DuartTest, ChannelATransmitIsDropped) {
    wr(DUART_REG_CRA, 0x04);
    wr(DUART_REG_RHRA_THRA, 0x48);
    EXPECT_TRUE(tx.empty());
}

TEST_F(DuartTest, OutputPortSetAndResetChangeExactlyTheirBits) {
    // One offset sets the bits written as 1 and the other clears them, and zeros leave bits alone.
    // 0xF0 with 0x0C set gives 0xFC, and clearing 0x3C from that leaves 0xC0.
    wr(DUART_REG_START_SOPR, 0xF0);
    EXPECT_EQ(d.opr, 0xF0);
    wr(DUART_REG_START_SOPR, 0x0C);
    EXPECT_EQ(d.opr, 0xFC);
    wr(DUART_REG_STOP_ROPR, 0x3C);
    EXPECT_EQ(d.opr, 0xC0);
    wr(DUART_REG_STOP_ROPR, 0x00);
    EXPECT_EQ(d.opr, 0xC0);
    wr(DUART_REG_STOP_ROPR, 0x4F);   // resetting bits that are already clear leaves them clear
    EXPECT_EQ(d.opr, 0x80);
    // The write side does not touch the counter the read side commands.
    EXPECT_EQ(d.counter_running, 0);
    EXPECT_EQ(d.counter_value, 0);
}

struct AcrCase {
    uint8_t acr;
    double clock_hz;
};

// Bits 4-6 form the selector. Value 6 gives the full clock, 3 and 7 give a sixteenth of it, and
// the other five give a rate of 0. 0xEF has 110 in those bits, so it selects the full clock.
const AcrCase acr_cases[] = {
    {0x00, 0.0},
    {0x10, 0.0},
    {0x20, 0.0},
    {0x30, DUART_CLOCK_X1_16_HZ},
    {0x40, 0.0},
    {0x50, 0.0},
    {0x60, DUART_CLOCK_X1_HZ},
    {0x70, DUART_CLOCK_X1_16_HZ},
    {0xB0, DUART_CLOCK_X1_16_HZ},   // bit 7 and bits 0-3 do not take part
    {0xEF, DUART_CLOCK_X1_HZ},
    {0x8F, 0.0},
};

TEST_F(DuartTest, AcrWriteChoosesTheCounterClock) {
    EXPECT_EQ(DUART_CLOCK_X1_HZ, 3686400.0);
    EXPECT_EQ(DUART_CLOCK_X1_16_HZ, 230400.0);
    for (const AcrCase& c : acr_cases) {
        // The counter is put in a running state with a recognisable value, which shows that a
        // clock change neither stops nor reloads it.
        d.counter_running = 1;
        d.counter_value = 777;
        wr(DUART_REG_ACR, c.acr);
        EXPECT_EQ(d.acr, c.acr);
        EXPECT_EQ(d.counter_clock_hz, c.clock_hz) << "acr 0x" << std::hex << (int)c.acr;
        EXPECT_EQ(d.counter_running, 1);
        EXPECT_EQ(d.counter_value, 777);
    }
}

}  // namespace
