// Status queries and the volume: plain reads of a machine's fields that run
// nothing and change nothing but the volume.
#include "board.h"

// Host text moves from the text ring to channel B's receive queue through text_pump, so both are
// checked: a pumped byte has left the first but still waits in the second. Only queues count here;
// a byte or word already taken out of them is not seen.
static bool input_queues_empty(const Machine* machine) {
    return machine->dsp_in_fifo.count <= 0 && byte_ring_empty(machine->host_text_ring) &&
           byte_ring_empty(machine->duart.channel[DUART_CHANNEL_B].rx_fifo);
}

extern "C" int32_t pnx07_is_idle(Machine* machine) {
    if (machine == nullptr) return 1;
    // Stricter than pnx07_input_idle: words still waiting for the DAC also keep the machine busy,
    // so output can be played to its end.
    return input_queues_empty(machine) && machine->dac_fifo.count <= 0;
}

extern "C" int32_t pnx07_input_idle(Machine* machine) {
    if (machine == nullptr) return 1;
    return input_queues_empty(machine);
}

extern "C" int32_t pnx07_dsp_active(Machine* machine) {
    return machine != nullptr && !machine->dsp.held_in_reset;
}

extern "C" int32_t pnx07_get_led(Machine* machine) { return machine ? machine->led_register : 0; }
extern "C" int32_t pnx07_infifo_count(Machine* machine) { return machine ? machine->dsp_in_fifo.count : 0; }
extern "C" int32_t pnx07_outfifo_count(Machine* machine) { return machine ? machine->dac_fifo.count : 0; }
// Counts the ring alone. It can read 0 while channel B's receive queue still holds text.
extern "C" int32_t pnx07_pending_text(Machine* machine) { return machine ? machine->host_text_ring.count : 0; }
extern "C" int32_t pnx07_unmapped_accesses(Machine* machine) { return machine ? machine->unmapped_accesses : 0; }
// A board reset leaves this count and the DAC tick count running on, whereas it clears the
// unmapped accesses.
extern "C" int32_t pnx07_outfifo_underruns(Machine* machine) { return machine ? machine->outfifo_underruns : 0; }
extern "C" int32_t pnx07_dac_ticks(Machine* machine) { return machine ? machine->dac_ticks : 0; }

extern "C" double pnx07_time_seconds(Machine* machine) {
    if (machine == nullptr) return 0.0;
    return (double)machine->cpu_cycles / (double)CPU_CLOCK_HZ;
}

// Reads the RAM directly (no bus side effects, nothing counted). The bound is
// written so that an address near 0xFFFFFFFF cannot wrap into the RAM.
extern "C" int32_t pnx07_read_ram32(Machine* machine, uint32_t address, uint32_t* out) {
    if (machine == nullptr || out == nullptr) return 0;
    // The lower bound is tested first because the unsigned subtraction would wrap below RAM_BASE.
    // With 81920 bytes of RAM, offset 81916 is the last one accepted; odd addresses are allowed.
    if (address < RAM_BASE || address - RAM_BASE > RAM_BYTES - sizeof(uint32_t)) return 0;
    const uint8_t* bytes = machine->ram + (address - RAM_BASE);
    *out = (uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16 | (uint32_t)bytes[2] << 8 | bytes[3];
    return 1;
}

extern "C" void pnx07_set_volume(Machine* machine, int32_t volume) {
    if (machine == nullptr) return;
    // A request of -20 stores 0 and 150 stores 100. Neither a reset nor a restored state alters
    // the stored value.
    machine->volume = volume < 0 ? 0 : volume > VOLUME_MAX ? VOLUME_MAX : volume;
}

extern "C" int32_t pnx07_get_volume(Machine* machine) { return machine ? machine->volume : 0; }

extern "C" void pnx07_debug_duart(Machine* machine, int32_t* running, int32_t* value, int32_t* ready,
                                  int32_t* acr, int32_t* imr, double* clock) {
    // A null machine leaves the caller's variables as they were rather than zeroing them.
    if (machine == nullptr) return;
    const Duart& duart = machine->duart;
    if (running) *running = duart.counter_running;
    if (value) *value = duart.counter_value;
    if (ready) *ready = duart.counter_ready;
    if (acr) *acr = duart.acr;
    if (imr) *imr = duart.imr;
    if (clock) *clock = duart.counter_clock_hz;
}
