// The DUART's receive queues: filling with duart_receive, reading RHRB, the
// refusal of a full queue and queueing while the receiver is disabled.
#include "duart_fixture.h"

namespace {

// Covers the path of a received byte: duart_receive puts it in a channel's queue and reports 1 or
// 0 for taken or refused, and a read of RHRB takes the oldest one out. The receiver enable decides
// only what the status and ISR show, not whether bytes are queued or can be read. Channel A queues
// bytes too, but its holding register does not deliver them.
TEST_F(DuartTest, BytesQueueWhileTheReceiverIsDisabledAndCanStillBeRead) {
    for (uint8_t byte : {0x41, 0x42, 0x43}) EXPECT_EQ(duart_receive(&d, DUART_CHANNEL_B, byte), 1);
    EXPECT_EQ(rd(DUART_REG_SRB_CSRB) & 0x01, 0);
    EXPECT_EQ(rd(DUART_REG_ISR_IMR) & 0x20, 0);
    EXPECT_EQ(rd(DUART_REG_RHRB_THRB), 0x41);
    EXPECT_EQ(rd(DUART_REG_RHRB_THRB), 0x42);
    EXPECT_EQ(rd(DUART_REG_RHRB_THRB), 0x43);
    EXPECT_EQ(rd(DUART_REG_RHRB_THRB), 0x00);
    EXPECT_EQ(b().rx_fifo.count, 0);
}

TEST_F(DuartTest, EnablingTheReceiverShowsBytesAlreadyQueued) {
    duart_receive(&d, DUART_CHANNEL_B, 0x41);
    wr(DUART_REG_CRB, 0x01);
    EXPECT_EQ(rd(DUART_REG_SRB_CSRB), 0x01);
    EXPECT_EQ(rd(DUART_REG_ISR_IMR), 0x20);
    EXPECT_EQ(rd(0x17), 0x41);   // odd byte of the pair pops too
    EXPECT_EQ(rd(DUART_REG_SRB_CSRB), 0x00);
    EXPECT_EQ(rd(DUART_REG_ISR_IMR), 0x00);
}

TEST_F(DuartTest, A513thByteIsRefusedAndChangesNothing) {
    wr(DUART_REG_CRB, 0x05);
    // The queue holds 512 bytes. Since 7 is odd, i * 7 modulo 256 takes every byte value once
    // before repeating, so a lost or shifted byte shows up in the read-back.
    for (uint32_t i = 0; i < DUART_RX_FIFO_BYTES; i++)
        ASSERT_EQ(duart_receive(&d, DUART_CHANNEL_B, (uint8_t)(i * 7)), 1) << i;
    // The ISR and status are saved with the queue full, to prove that the refused byte changes
    // neither.
    uint8_t isr = rd(DUART_REG_ISR_IMR);
    uint8_t srb = rd(DUART_REG_SRB_CSRB);
    EXPECT_EQ(duart_receive(&d, DUART_CHANNEL_B, 0xEE), 0);
    EXPECT_EQ(rd(DUART_REG_ISR_IMR), isr);
    EXPECT_EQ(rd(DUART_REG_SRB_CSRB), srb);
    EXPECT_EQ(b().rx_fifo.count, (int32_t)DUART_RX_FIFO_BYTES);
    for (uint32_t i = 0; i < DUART_RX_FIFO_BYTES; i++)
        ASSERT_EQ(rd(DUART_REG_RHRB_THRB), (uint8_t)(i * 7)) << i;   // the refused byte never arrives
    // The queue is empty again, so the receiver bit is gone and only the two transmitter bits
    // remain.
    EXPECT_EQ(rd(DUART_REG_SRB_CSRB), 0x0C);
    // Room again: the next byte is taken.
    EXPECT_EQ(duart_receive(&d, DUART_CHANNEL_B, 0xEE), 1);
}

TEST_F(DuartTest, QueueKeepsOrderAcrossTheRingWrap) {
    uint8_t next_in = 0, next_out = 0;
    for (int round = 0; round < 5; round++) {
        // 300 bytes fit in the 512 slots, so none is refused. The second round starts at slot 300
        // and crosses the end after 212 bytes. Both byte counters wrap at 256 in step.
        for (int i = 0; i < 300; i++) ASSERT_EQ(duart_receive(&d, DUART_CHANNEL_B, next_in++), 1);
        for (int i = 0; i < 300; i++) ASSERT_EQ(rd(DUART_REG_RHRB_THRB), next_out++);
    }
    EXPECT_EQ(b().rx_fifo.count, 0);
}

// The byte is accepted and counted, but reading the holding register returns 0 and leaves it
// queued.
TEST_F(DuartTest, ChannelAReceiveHoldingRegisterAlwaysReadsZero) {
    EXPECT_EQ(duart_receive(&d, DUART_CHANNEL_A, 0x55), 1);
    EXPECT_EQ(rd(DUART_REG_RHRA_THRA), 0);
    EXPECT_EQ(a().rx_fifo.count, 1);
    EXPECT_EQ(b().rx_fifo.count, 0);
}

TEST_F(DuartTest, ReceiveOnAnUnknownChannelIsRefusedWithoutEffect) {
    // Writing the fields directly leaves the interrupt output stale: the mask and transmitter now
    // call for 1 but nothing has reported it. A refused call must return before any such update.
    d.imr = 0x10;
    b().tx_enabled = 1;   // a pending change that any re-evaluation would report
    Duart before;
    memcpy(&before, &d, sizeof d);
    // Tries the nearest values on each side of the valid channels 0 and 1, then the extremes of
    // the type.
    for (int32_t channel : {-1, 2, INT32_MIN, INT32_MAX}) EXPECT_EQ(duart_receive(&d, channel, 0x55), 0);
    EXPECT_EQ(memcmp(&before, &d, sizeof d), 0);
    EXPECT_TRUE(irqs.empty());
}

TEST_F(DuartTest, PopOfAnEmptyQueueLeavesTheOutByteUntouched) {
    uint8_t out = 0x99;
    EXPECT_EQ(duart_rx_pop(&b(), &out), 0);
    EXPECT_EQ(out, 0x99);
    queue(b(), {0x12});
    EXPECT_EQ(duart_rx_pop(&b(), &out), 1);
    EXPECT_EQ(out, 0x12);
    EXPECT_EQ(duart_rx_pop(&b(), &out), 0);
    EXPECT_EQ(out, 0x12);
}

TEST_F(DuartTest, EmptyQueueReadGivesZeroNotTheStaleSlot) {
    queue(b(), {0x77});
    EXPECT_EQ(rd(DUART_REG_RHRB_THRB), 0x77);
    // The queue is already empty here, so a read that skipped the count check would return 0x88.
    b().rx_fifo.data[b().rx_fifo.read] = 0x88;   // a stale byte at the read index
    EXPECT_EQ(rd(DUART_REG_RHRB_THRB), 0x00);
}

TEST_F(DuartTest, ResetEmptiesBothQueues) {
    queue(a(), {1, 2});
    queue(b(), {3, 4, 5});
    duart_reset(&d);
    EXPECT_EQ(a().rx_fifo.count, 0);
    EXPECT_EQ(b().rx_fifo.count, 0);
    EXPECT_EQ(rd(DUART_REG_RHRB_THRB), 0x00);
    // A byte received after the reset must be the first one read, which shows that both indexes
    // start together again.
    EXPECT_EQ(duart_receive(&d, DUART_CHANNEL_B, 0x10), 1);
    EXPECT_EQ(rd(DUART_REG_RHRB_THRB), 0x10);
}

}  // namespace
