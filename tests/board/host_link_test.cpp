// The host serial link: feeding text through the host text ring into DUART
// channel B, the pump, and reading back what the firmware transmitted.
#include <gtest/gtest.h>
#include "board.h"
#include "board_fixture.h"
#include "stop_loop_rom.h"

namespace {

// Follows text from pnx07_feed_text into the host ring, through the pump into DUART channel B's
// receive queue, and out again by register reads. The other direction goes from board_duart_tx
// into the transmit ring and out through pnx07_read_host_tx. No test here runs a sample: the tests
// play the firmware's part themselves, so the queue counts change just by the calls written out.
class HostLink : public ::testing::Test {
protected:
    void SetUp() override {
        machine = make_machine(ROM_OF(stop_loop));
        m = machine.get();
    }
    DuartChannel& channel_b() { return m->duart.channel[DUART_CHANNEL_B]; }
    // Each register read takes one byte off channel B's queue and drops it. Reading does not
    // refill the queue from the ring; that waits for the next pump.
    void firmware_reads(int bytes) {
        for (int i = 0; i < bytes; i++) duart_read(&m->duart, DUART_REG_RHRB_THRB);
    }
    MachinePtr machine;
    Machine* m = nullptr;
};

TEST_F(HostLink, FeedingMoreThanTheRingHoldsTakesWhatFits) {
    std::vector<uint8_t> text(70000);
    for (size_t i = 0; i < text.size(); i++) text[i] = (uint8_t)(i * 7);
    // The feed stores into the ring until it is full and pumps afterwards, so the result is the
    // ring's size and not ring plus receive queue.
    EXPECT_EQ(pnx07_feed_text(m, text.data(), (int32_t)text.size()), (int32_t)HOST_TEXT_RING_BYTES);
    EXPECT_EQ(channel_b().rx_fifo.count, (int32_t)DUART_RX_FIFO_BYTES);
    EXPECT_EQ(pnx07_pending_text(m), (int32_t)(HOST_TEXT_RING_BYTES - DUART_RX_FIFO_BYTES));
    // The ring filled before the pump made room, so nothing more was taken.
    EXPECT_EQ(pnx07_feed_text(m, text.data(), 1000), (int32_t)DUART_RX_FIFO_BYTES);
    uint8_t byte = 0;
    ASSERT_EQ(duart_rx_pop(&channel_b(), &byte), 1);
    EXPECT_EQ(byte, text[0]);
}

TEST_F(HostLink, EmptyFeedStillPumpsAndBadArgumentsPumpNothing) {
    std::vector<uint8_t> text(600, 'x');
    ASSERT_EQ(pnx07_feed_text(m, text.data(), 600), 600);
    // The receive queue takes 512 of the 600 bytes, and 88 stay behind.
    ASSERT_EQ(pnx07_pending_text(m), 88);
    firmware_reads(10);
    EXPECT_EQ(pnx07_feed_text(m, text.data(), 0), 0);
    // The ten reads made room for ten bytes, and the empty feed moved them: 88 - 10 = 78.
    EXPECT_EQ(pnx07_pending_text(m), 78);
    firmware_reads(10);
    EXPECT_EQ(pnx07_feed_text(m, text.data(), -1), 0);
    EXPECT_EQ(pnx07_feed_text(m, nullptr, 5), 0);
    EXPECT_EQ(pnx07_feed_text(nullptr, text.data(), 5), 0);
    // The refused calls return before the pump, so 78 still wait although the queue has ten free
    // places.
    EXPECT_EQ(pnx07_pending_text(m), 78);
    EXPECT_EQ(channel_b().rx_fifo.count, (int32_t)DUART_RX_FIFO_BYTES - 10);
}

TEST_F(HostLink, FullReceiveQueueLeavesTextWaitingInTheRing) {
    std::vector<uint8_t> text(DUART_RX_FIFO_BYTES, 'y');
    pnx07_feed_text(m, text.data(), (int32_t)text.size());
    // The zero in the middle must arrive like any other byte: text goes by its count and has no
    // terminator.
    const uint8_t more[10] = { 'a', 'b', 'c', 0, 'e', 'f', 'g', 'h', 'i', 'j' };
    EXPECT_EQ(pnx07_feed_text(m, more, 10), 10);
    EXPECT_EQ(pnx07_pending_text(m), 10);
    firmware_reads((int)DUART_RX_FIFO_BYTES);
    text_pump(m);
    EXPECT_EQ(pnx07_pending_text(m), 0);
    for (uint8_t expected : more) EXPECT_EQ(duart_read(&m->duart, DUART_REG_RHRB_THRB), expected);
}

// The pump offers one byte past the free room, re-evaluating the DUART's
// output each time: with the receive interrupt enabled it rises at once.
TEST_F(HostLink, PumpRaisesTheReceiveInterruptWhenEnabled) {
    // On the SCN2681 this enables channel B's receiver, and mask bit 0x20 lets its receiver-ready
    // condition drive the interrupt output. Both must be set before the byte is fed.
    duart_write(&m->duart, DUART_REG_CRB, 0x01);
    duart_write(&m->duart, DUART_REG_ISR_IMR, 0x20);
    ASSERT_EQ(m->irq_level, 0);
    const uint8_t byte = 'q';
    pnx07_feed_text(m, &byte, 1);
    EXPECT_EQ(m->irq_level, IRQ_LEVEL_DUART);
}

TEST_F(HostLink, ReadHostTxTakesWhatWaitsWithoutATerminator) {
    for (int i = 0; i < 5; i++) board_duart_tx(m, (uint8_t)('0' + i));
    uint8_t buffer[8];
    // The filler shows at buffer[5] that nothing is written after the five bytes.
    memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(pnx07_read_host_tx(m, buffer, 0), 0);
    EXPECT_EQ(pnx07_read_host_tx(m, buffer, -3), 0);
    EXPECT_EQ(pnx07_read_host_tx(m, nullptr, 8), 0);
    EXPECT_EQ(pnx07_read_host_tx(nullptr, buffer, 8), 0);
    // The refused reads above consumed nothing.
    EXPECT_EQ(m->host_tx_ring.count, 5);
    EXPECT_EQ(pnx07_read_host_tx(m, buffer, 3), 3);
    // Asks for 8 and gets the 2 that are left, continuing after the first three.
    EXPECT_EQ(pnx07_read_host_tx(m, buffer + 3, 8), 2);
    EXPECT_EQ(memcmp(buffer, "01234", 5), 0);
    EXPECT_EQ(buffer[5], 0xEE);
}

}  // namespace
