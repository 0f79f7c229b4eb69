// A DUART wired to recording callbacks, with short names for register access.
#pragma once
#include <gtest/gtest.h>
#include <string.h>
#include <vector>
#include "duart.h"

// Input-port bits the board sets after every reset.
constexpr uint8_t BOARD_IP_BITS = 0x05;

class DuartTest : public ::testing::Test {
public:   // open to the case tables of the tests
    Duart d;
    std::vector<uint8_t> tx;     // bytes passed to tx_callback
    std::vector<int32_t> irqs;   // values passed to irq_callback

    static void on_tx(void* user, uint8_t byte) { static_cast<DuartTest*>(user)->tx.push_back(byte); }
    static void on_irq(void* user, int32_t irq) { static_cast<DuartTest*>(user)->irqs.push_back(irq); }

    void SetUp() override {
        memset(&d, 0, sizeof d);
        d.user = this;
        d.tx_callback = on_tx;
        d.irq_callback = on_irq;
        duart_reset(&d);
        d.input_port |= BOARD_IP_BITS;
    }

    uint8_t rd(uint32_t offset) { return duart_read(&d, offset); }
    void wr(uint32_t offset, uint8_t byte) { duart_write(&d, offset, byte); }

    DuartChannel& a() { return d.channel[DUART_CHANNEL_A]; }
    DuartChannel& b() { return d.channel[DUART_CHANNEL_B]; }

    // Queues bytes straight into a channel's receive queue, bypassing the interrupt logic.
    static void queue(DuartChannel& ch, std::initializer_list<uint8_t> bytes) {
        for (uint8_t byte : bytes) ASSERT_TRUE(byte_ring_push(ch.rx_fifo, byte));
    }
    static void fill(DuartChannel& ch) {
        for (uint32_t i = 0; i < DUART_RX_FIFO_BYTES; i++) ASSERT_TRUE(byte_ring_push(ch.rx_fifo, (uint8_t)i));
    }
};
