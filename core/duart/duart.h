// The SCN2681 DUART: its two channels, receive queues, interrupt status and
// mask, counter/timer and ports. It reaches its owner only through two callbacks.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "byte_ring.h"

constexpr uint32_t DUART_RX_FIFO_BYTES = 512;        // capacity of each channel's receive queue
constexpr double DUART_CLOCK_X1_HZ = 3686400.0;      // counter/timer clock for ACR clock select 0x60
constexpr double DUART_CLOCK_X1_16_HZ = 230400.0;    // counter/timer clock for ACR clock select 0x30 or 0x70
constexpr uint8_t DUART_IP_RESET = 0xE0;             // input-port pins after reset

constexpr int32_t DUART_CHANNEL_A = 0;
constexpr int32_t DUART_CHANNEL_B = 1;               // the host link
constexpr int32_t DUART_CHANNELS = 2;

// Register offsets in the DUART's 32-byte window; only offset AND 0x1E counts.
// Where a register reads and writes differently, the read name comes first.
enum DuartRegister : uint32_t {
    DUART_REG_MRA = 0x00,          // mode register A
    DUART_REG_SRA_CSRA = 0x02,     // status A / clock select A
    DUART_REG_CRA = 0x04,          // command A (write only)
    DUART_REG_RHRA_THRA = 0x06,    // receive / transmit holding A
    DUART_REG_ACR = 0x08,          // auxiliary control (write only)
    DUART_REG_ISR_IMR = 0x0A,      // interrupt status / interrupt mask
    DUART_REG_CTUR = 0x0C,         // counter/timer preload, upper (write only)
    DUART_REG_CTLR = 0x0E,         // counter/timer preload, lower (write only)
    DUART_REG_MRB = 0x10,          // mode register B
    DUART_REG_SRB_CSRB = 0x12,     // status B / clock select B
    DUART_REG_CRB = 0x14,          // command B (write only)
    DUART_REG_RHRB_THRB = 0x16,    // receive / transmit holding B
    DUART_REG_OPCR = 0x18,         // output-port configuration (ignored)
    DUART_REG_IP = 0x1A,           // input port (read only)
    DUART_REG_START_SOPR = 0x1C,   // start-counter command / set output-port bits
    DUART_REG_STOP_ROPR = 0x1E,    // stop-counter command / reset output-port bits
};
constexpr uint32_t DUART_REG_MASK = 0x1E;

typedef void (*DuartTxCallback)(void* user, uint8_t byte);
typedef void (*DuartIrqCallback)(void* user, int32_t irq);

struct DuartChannel {
    uint8_t mr1;
    uint8_t mr2;
    uint8_t mr_pointer;            // 0: the next mode-register access is MR1, else MR2
    uint8_t csr;
    uint8_t cr;                    // last command byte written
    int32_t tx_enabled;
    int32_t rx_enabled;
    ByteRing<DUART_RX_FIFO_BYTES> rx_fifo;
};

struct Duart {
    DuartChannel channel[DUART_CHANNELS];  // A at index 0, B (host link) at index 1
    uint8_t imr;
    uint8_t acr;                   // bits 4-6: counter/timer mode and clock; 0x40 set = timer
    uint8_t opr;
    uint8_t ctur;
    uint8_t ctlr;
    int32_t counter_running;
    int32_t counter_value;         // input-clock ticks left in the current period
    double counter_fraction;       // fractional ticks carried between steps
    int32_t counter_ready;         // ISR bit 0x08
    double counter_clock_hz;       // 0.0 when the ACR selects no supported clock
    uint8_t input_port;
    int32_t ip_reads;              // input-port reads since the last reset
    void* user;
    DuartTxCallback tx_callback;   // every byte written to channel B's transmit register
    DuartIrqCallback irq_callback; // every change of the interrupt output
    int32_t irq_out;               // the interrupt output last reported
};

// The chip's reset; user and the callbacks stay as they are, irq_callback is not called.
void duart_reset(Duart* duart);
// Register access; only offset AND 0x1E counts.
uint8_t duart_read(Duart* duart, uint32_t offset);
void duart_write(Duart* duart, uint32_t offset, uint8_t byte);
// Offers a byte to a channel's receive queue: 1 when stored, 0 when the queue is
// full (or the channel index is not 0 or 1). The interrupt output is re-evaluated
// after every offer to a valid channel.
int32_t duart_receive(Duart* duart, int32_t channel, uint8_t byte);
// Advances the counter/timer by a number of 68000 cycles.
void duart_step_counter(Duart* duart, int32_t cycles);

void duart_command(DuartChannel* channel, uint8_t byte);
uint8_t duart_status(const DuartChannel* channel);
// 1 and the oldest byte in *out when the queue held one; 0 and *out untouched otherwise.
int32_t duart_rx_pop(DuartChannel* channel, uint8_t* out);
uint8_t duart_isr(const Duart* duart);
// Re-evaluates the interrupt output and calls irq_callback when it changed.
void duart_update_irq(Duart* duart);

// The saved machine state copies this record as it lies in memory: keep its layout.
static_assert(sizeof(DuartChannel) == 540, "DuartChannel layout");
static_assert(offsetof(DuartChannel, mr1) == 0 && offsetof(DuartChannel, mr2) == 1 &&
              offsetof(DuartChannel, mr_pointer) == 2 && offsetof(DuartChannel, csr) == 3 &&
              offsetof(DuartChannel, cr) == 4, "DuartChannel layout");
static_assert(offsetof(DuartChannel, tx_enabled) == 8 && offsetof(DuartChannel, rx_enabled) == 12,
              "DuartChannel layout");
static_assert(offsetof(DuartChannel, rx_fifo) == 16 &&
              offsetof(DuartChannel, rx_fifo) + offsetof(ByteRing<DUART_RX_FIFO_BYTES>, write) == 528 &&
              offsetof(DuartChannel, rx_fifo) + offsetof(ByteRing<DUART_RX_FIFO_BYTES>, read) == 532 &&
              offsetof(DuartChannel, rx_fifo) + offsetof(ByteRing<DUART_RX_FIFO_BYTES>, count) == 536,
              "DuartChannel layout");
static_assert(offsetof(Duart, channel) == 0 && offsetof(Duart, channel[1]) == 540, "Duart layout");
static_assert(offsetof(Duart, imr) == 1080 && offsetof(Duart, acr) == 1081 && offsetof(Duart, opr) == 1082 &&
              offsetof(Duart, ctur) == 1083 && offsetof(Duart, ctlr) == 1084, "Duart layout");
static_assert(offsetof(Duart, counter_running) == 1088 && offsetof(Duart, counter_value) == 1092 &&
              offsetof(Duart, counter_fraction) == 1096 && offsetof(Duart, counter_ready) == 1104 &&
              offsetof(Duart, counter_clock_hz) == 1112, "Duart layout");
static_assert(offsetof(Duart, input_port) == 1120 && offsetof(Duart, ip_reads) == 1124 &&
              offsetof(Duart, user) == 1128, "Duart layout");
#if UINTPTR_MAX > 0xFFFFFFFFu
static_assert(offsetof(Duart, tx_callback) == 1136 && offsetof(Duart, irq_callback) == 1144 &&
              offsetof(Duart, irq_out) == 1152 && sizeof(Duart) == 1160, "Duart layout, 64-bit build");
#else
static_assert(offsetof(Duart, tx_callback) == 1132 && offsetof(Duart, irq_callback) == 1136 &&
              offsetof(Duart, irq_out) == 1140 && sizeof(Duart) == 1144, "Duart layout, 32-bit build");
#endif
