// The SCN2681 DUART: register map, channel commands and status, receive queues,
// the interrupt output and the counter/timer.
#include "duart.h"

namespace {

constexpr int32_t CPU_CLOCK_HZ = 10000000;   // 68000 cycles per second: the counter's time base

// Channel status register bits.
constexpr uint8_t SR_RXRDY = 0x01;
constexpr uint8_t SR_TXRDY_TXEMT = 0x0C;     // transmitter ready and empty: there is no transmit timing

// Interrupt status register bits.
constexpr uint8_t ISR_TXRDY_A = 0x01;
constexpr uint8_t ISR_RXRDY_A = 0x02;
constexpr uint8_t ISR_COUNTER_READY = 0x08;
constexpr uint8_t ISR_TXRDY_B = 0x10;
constexpr uint8_t ISR_RXRDY_B = 0x20;

// Command register bits and the miscellaneous-command field.
constexpr uint8_t CR_RX_ENABLE = 0x01;
constexpr uint8_t CR_RX_DISABLE = 0x02;
constexpr uint8_t CR_TX_ENABLE = 0x04;
constexpr uint8_t CR_TX_DISABLE = 0x08;
constexpr uint8_t CR_MISC_MASK = 0x70;
constexpr uint8_t CR_MISC_RESET_MR_POINTER = 0x10;

// Auxiliary control register: counter/timer mode and clock source.
constexpr uint8_t ACR_CT_MASK = 0x70;
constexpr uint8_t ACR_CT_TIMER = 0x40;               // set: timer (square wave), clear: counter
constexpr uint8_t ACR_CT_COUNTER_X1_16 = 0x30;
constexpr uint8_t ACR_CT_TIMER_X1 = 0x60;
constexpr uint8_t ACR_CT_TIMER_X1_16 = 0x70;

constexpr uint8_t IP_AFTER_FIRST_READ = 0x10;        // input-port pin that reads high after the first read
constexpr int32_t PRELOAD_OF_ZERO = 0x10000;         // a preload of 0 counts a full 65536 ticks
constexpr int32_t TIMER_PERIOD_PRELOADS = 2;         // a timer period is two preloads, one per half-wave

bool timer_mode(const Duart* d) { return (d->acr & ACR_CT_TIMER) != 0; }

// The preload as the counter/timer loads it, read afresh at every load.
int32_t counter_preload(const Duart* d) {
    int32_t p = (int32_t)d->ctur << 8 | d->ctlr;
    return p != 0 ? p : PRELOAD_OF_ZERO;
}

// Channel registers repeat every 0x10 bytes: channel B's are channel A's plus 0x10.
constexpr uint32_t CHANNEL_B_REGISTERS = 0x10;

DuartChannel* channel_at(Duart* d, uint32_t reg) {
    return &d->channel[(reg & CHANNEL_B_REGISTERS) ? DUART_CHANNEL_B : DUART_CHANNEL_A];
}

bool rx_ready(const DuartChannel* ch) { return ch->rx_enabled && !byte_ring_empty(ch->rx_fifo); }

// x truncated toward zero into 32 bits, saturating so that a clock or fraction
// brought in by a damaged saved state cannot make the conversion undefined.
int32_t truncate_ticks(double x) {
    if (x != x) return 0;
    if (x >= (double)INT32_MAX) return INT32_MAX;
    if (x <= (double)INT32_MIN) return INT32_MIN;
    return (int32_t)x;
}

uint8_t mode_read(const DuartChannel* ch) { return ch->mr_pointer ? ch->mr2 : ch->mr1; }

void mode_write(DuartChannel* ch, uint8_t byte) {
    if (ch->mr_pointer == 0) {
        ch->mr1 = byte;
        ch->mr_pointer = 1;
    } else {
        ch->mr2 = byte;
    }
}

uint8_t input_port_read(Duart* d) {
    bool first = d->ip_reads == 0;
    if (d->ip_reads < INT32_MAX) d->ip_reads++;
    return first ? d->input_port : (uint8_t)(d->input_port | IP_AFTER_FIRST_READ);
}

// Loads the preload (doubled for a timer) and starts counting; the ready bit
// and the interrupt output stay as they are.
uint8_t counter_start(Duart* d) {
    int32_t p = counter_preload(d);
    if (timer_mode(d)) p *= TIMER_PERIOD_PRELOADS;
    d->counter_value = p;
    d->counter_fraction = 0.0;
    d->counter_running = 1;
    return (uint8_t)(p >> 8);
}

// Clears the ready bit; stops a counter, while a timer runs on.
uint8_t counter_stop(Duart* d) {
    d->counter_ready = 0;
    if (!timer_mode(d)) d->counter_running = 0;
    duart_update_irq(d);
    return (uint8_t)d->counter_value;
}

uint8_t rhrb_read(Duart* d) {
    uint8_t byte = 0;
    if (duart_rx_pop(&d->channel[DUART_CHANNEL_B], &byte)) duart_update_irq(d);
    return byte;
}

void acr_write(Duart* d, uint8_t byte) {
    d->acr = byte;
    switch (byte & ACR_CT_MASK) {
    case ACR_CT_COUNTER_X1_16:
    case ACR_CT_TIMER_X1_16: d->counter_clock_hz = DUART_CLOCK_X1_16_HZ; break;
    case ACR_CT_TIMER_X1: d->counter_clock_hz = DUART_CLOCK_X1_HZ; break;
    default: d->counter_clock_hz = 0.0; break;   // unsupported source: the counter stands still
    }
}

}  // namespace

void duart_reset(Duart* d) {
    for (DuartChannel& ch : d->channel) {
        ch.mr1 = ch.mr2 = ch.mr_pointer = ch.csr = ch.cr = 0;
        ch.tx_enabled = ch.rx_enabled = 0;
        byte_ring_clear(ch.rx_fifo);
    }
    d->imr = d->acr = d->opr = d->ctur = d->ctlr = 0;
    d->counter_running = d->counter_value = d->counter_ready = 0;
    d->counter_fraction = d->counter_clock_hz = 0.0;
    d->ip_reads = 0;
    d->irq_out = 0;
    d->input_port = DUART_IP_RESET;
}

uint8_t duart_read(Duart* d, uint32_t offset) {
    uint32_t reg = offset & DUART_REG_MASK;
    switch (reg) {
    case DUART_REG_MRA:
    case DUART_REG_MRB: return mode_read(channel_at(d, reg));
    case DUART_REG_SRA_CSRA:
    case DUART_REG_SRB_CSRB: return duart_status(channel_at(d, reg));
    case DUART_REG_RHRA_THRA: return 0;          // nothing is ever received on channel A
    case DUART_REG_RHRB_THRB: return rhrb_read(d);
    case DUART_REG_ISR_IMR: return duart_isr(d);
    case DUART_REG_IP: return input_port_read(d);
    case DUART_REG_START_SOPR: return counter_start(d);
    case DUART_REG_STOP_ROPR: return counter_stop(d);
    default: return 0;                           // write-only registers
    }
}

void duart_write(Duart* d, uint32_t offset, uint8_t byte) {
    uint32_t reg = offset & DUART_REG_MASK;
    switch (reg) {
    case DUART_REG_MRA:
    case DUART_REG_MRB: mode_write(channel_at(d, reg), byte); break;
    case DUART_REG_SRA_CSRA:
    case DUART_REG_SRB_CSRB: channel_at(d, reg)->csr = byte; break;
    case DUART_REG_CRA:
    case DUART_REG_CRB: duart_command(channel_at(d, reg), byte); break;
    case DUART_REG_RHRB_THRB: d->tx_callback(d->user, byte); break;   // leaves at once, enabled or not
    case DUART_REG_ACR: acr_write(d, byte); break;
    case DUART_REG_ISR_IMR:
        d->imr = byte;
        duart_update_irq(d);
        break;
    case DUART_REG_CTUR: d->ctur = byte; break;
    case DUART_REG_CTLR: d->ctlr = byte; break;
    case DUART_REG_START_SOPR: d->opr = (uint8_t)(d->opr | byte); break;
    case DUART_REG_STOP_ROPR: d->opr = (uint8_t)(d->opr & ~byte); break;
    default: break;                              // THRA, OPCR and the input port ignore writes
    }
}

// A disable bit wins over the enable bit in the same byte. No command empties
// the receive queue or re-evaluates the interrupt output.
void duart_command(DuartChannel* ch, uint8_t byte) {
    ch->cr = byte;
    if (byte & CR_RX_ENABLE) ch->rx_enabled = 1;
    if (byte & CR_RX_DISABLE) ch->rx_enabled = 0;
    if (byte & CR_TX_ENABLE) ch->tx_enabled = 1;
    if (byte & CR_TX_DISABLE) ch->tx_enabled = 0;
    if ((byte & CR_MISC_MASK) == CR_MISC_RESET_MR_POINTER) ch->mr_pointer = 0;
}

uint8_t duart_status(const DuartChannel* ch) {
    uint8_t sr = 0;
    if (rx_ready(ch)) sr |= SR_RXRDY;
    if (ch->tx_enabled) sr |= SR_TXRDY_TXEMT;
    return sr;
}

int32_t duart_rx_pop(DuartChannel* ch, uint8_t* out) {
    if (byte_ring_empty(ch->rx_fifo)) return 0;
    *out = byte_ring_pop(ch->rx_fifo);
    return 1;
}

int32_t duart_receive(Duart* d, int32_t channel, uint8_t byte) {
    if (channel != DUART_CHANNEL_A && channel != DUART_CHANNEL_B) return 0;
    int32_t taken = byte_ring_push(d->channel[channel].rx_fifo, byte) ? 1 : 0;
    duart_update_irq(d);
    return taken;
}

uint8_t duart_isr(const Duart* d) {
    const DuartChannel* a = &d->channel[DUART_CHANNEL_A];
    const DuartChannel* b = &d->channel[DUART_CHANNEL_B];
    uint8_t isr = 0;
    if (a->tx_enabled) isr |= ISR_TXRDY_A;
    if (rx_ready(a)) isr |= ISR_RXRDY_A;
    if (d->counter_ready) isr |= ISR_COUNTER_READY;
    if (b->tx_enabled) isr |= ISR_TXRDY_B;
    if (rx_ready(b)) isr |= ISR_RXRDY_B;
    return isr;
}

void duart_update_irq(Duart* d) {
    int32_t out = (duart_isr(d) & d->imr) != 0 ? 1 : 0;
    if (out == d->irq_out) return;
    d->irq_out = out;
    d->irq_callback(d->user, out);
}

// Ticks accumulate in double precision (divide, multiply, add, in that order),
// so every build carries exactly the same fraction from step to step.
// One step signals at most one expiry, however many periods it covered.
void duart_step_counter(Duart* d, int32_t cycles) {
    if (!d->counter_running || !(d->counter_clock_hz > 0.0)) return;
    double x = (double)cycles / CPU_CLOCK_HZ * d->counter_clock_hz + d->counter_fraction;
    int32_t n = truncate_ticks(x);
    d->counter_fraction = x;
    if (n <= 0) return;
    d->counter_fraction = x - n;
    int64_t value = (int64_t)d->counter_value - n;
    if (value > 0) {
        d->counter_value = (int32_t)value;
        return;
    }
    if (timer_mode(d)) {
        // Reload by whole periods until the value is above 0 again.
        int64_t period = (int64_t)TIMER_PERIOD_PRELOADS * counter_preload(d);
        value += period * (-value / period + 1);
    } else {
        d->counter_running = 0;
        value = 0;
    }
    d->counter_value = (int32_t)value;
    d->counter_ready = 1;
    duart_update_irq(d);
}
