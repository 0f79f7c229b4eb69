// The board's internals: the Machine record behind every handle, the memory
// map and host-port constants, and the functions the board's files share.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "byte_ring.h"
#include "dsp.h"
#include "duart.h"
#include "pnx07.h"
#include "word_fifo.h"

// Memory map (24-bit 68000 addresses).
constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;
constexpr uint32_t ROM_BYTES = 0x40000;        // ROM window at 0x000000
constexpr uint32_t RAM_BASE = 0x080000;
constexpr uint32_t RAM_BYTES = 0x14000;        // 0x080000-0x093FFF
constexpr uint32_t SETUP_BASE = 0x094000;
constexpr uint32_t SETUP_WINDOW_BYTES = 0x400;
constexpr uint32_t SETUP_READABLE_BYTES = 0x200;   // lower half: setup bytes and LED register
constexpr uint32_t SETUP_MEMORY_BYTES = 256;
constexpr uint32_t DUART_BASE = 0x098000;
constexpr uint32_t DUART_WINDOW_BYTES = 0x20;
constexpr uint32_t HOSTPORT_BASE = 0x09C000;
constexpr uint32_t HOSTPORT_WINDOW_BYTES = 8;
constexpr uint8_t OPEN_BUS_BYTE = 0xFF;        // what an unmapped or unreadable byte reads

// Host-port registers (offsets in the window) and bits.
constexpr uint32_t HP_REG_CONTROL = 0;         // read: status
constexpr uint32_t HP_REG_DATA = 2;
constexpr uint32_t HP_REG_INT_CONTROL = 4;
constexpr uint32_t HP_REG_UNUSED = 6;
constexpr uint32_t HP_REG_MASK = 6;
constexpr int32_t HP_CONTROL_DSP_RESET = 0x01; // hold the DSP in reset, clear both FIFOs
constexpr int32_t HP_CONTROL_ACK = 0x02;       // acknowledge the DSP signal
constexpr int32_t HP_CONTROL_SIGNAL_IE = 0x40; // the DSP signal raises level 5
constexpr int32_t HP_CONTROL_LATCHED = HP_CONTROL_DSP_RESET | HP_CONTROL_SIGNAL_IE;
constexpr int32_t HP_INT_CONTROL_LATCHED = 0x4140;
constexpr uint16_t HP_STATUS_SIGNAL_BIT = 0x20;
constexpr uint16_t HP_STATUS_SIGNAL = 0x80;
constexpr uint16_t HP_DATA_READ = 0xFFFF;      // the data register reads back nothing
constexpr uint16_t HP_UNUSED_READ = 0x0000;

// DSP ports.
constexpr int DSP_PORT_SIGNAL = 0;             // OUT: signal the 68000
constexpr int DSP_PORT_DATA = 1;               // IN: host-port data; OUT: DAC words
constexpr uint16_t DSP_PORT_OPEN = 0xFFFF;     // IN from any other port

// Interrupt levels.
constexpr int IRQ_LEVELS = 8;
constexpr int IRQ_LEVEL_INTCTL = 4;
constexpr int IRQ_LEVEL_DSP = 5;
constexpr int IRQ_LEVEL_DUART = 6;

// Queues.
constexpr uint32_t DSP_IN_FIFO_WORDS = 32;
constexpr uint32_t DAC_FIFO_WORDS = 16;
constexpr uint32_t HOST_TEXT_RING_BYTES = 65536;
constexpr uint32_t HOST_TX_RING_BYTES = 4096;

// Timing and output.
constexpr uint32_t CPU_CLOCK_HZ = 10000000;
constexpr int32_t CYCLES_PER_SAMPLE = 1000;
constexpr int32_t MAX_SLICE_CYCLES = 32;
constexpr int32_t DSP_CYCLE_DIVISOR = 2;
// What a running DSP can be owed between calls: the odd 68000 cycle of a chunk.
constexpr int32_t DSP_CREDIT_RUNNING_MAX = DSP_CYCLE_DIVISOR - 1;
// The deepest debt a burst can leave: its last step starts with 1 DSP cycle of
// budget and takes at most DSP_STEP_MAX_CYCLES, and the credit is twice the
// budget left. A held DSP starts from such a debt (or from 0) and only gains.
constexpr int32_t DSP_CREDIT_MIN = DSP_CYCLE_DIVISOR * (1 - DSP_STEP_MAX_CYCLES);
constexpr uint16_t DAC_SAMPLE_MASK = 0xFFF0;   // the DAC takes the top 12 bits
constexpr int32_t UNDERRUN_THRESHOLD = 120;
constexpr int32_t VOLUME_MAX = 100;

constexpr uint8_t DUART_IP_BOARD_PINS = 0x05;  // input-port pins the board ties high

// One board. Fields ram to volume, as they lie here, are a saved state's body;
// their offsets are fixed (machine_layout.cpp).
struct Machine {
    uint8_t rom[ROM_BYTES];
    uint64_t rom_hash;                 // FNV-1a 64 of the ROM and DSP images
    uint8_t ram[RAM_BYTES];
    uint8_t setup_memory[SETUP_MEMORY_BYTES];
    int32_t led_register;
    Dsp dsp;
    Duart duart;
    WordFifo<DSP_IN_FIFO_WORDS> dsp_in_fifo;   // host-port data register -> DSP IN port 1
    WordFifo<DAC_FIFO_WORDS> dac_fifo;         // DSP OUT port 1 -> sample output
    int32_t dsp_signal;                // the DSP signalled and was not acknowledged
    int32_t dsp_signal_bit;            // bit 0 of the DSP's last signal word
    int32_t host_control;              // last control word AND 0x41
    int32_t host_int_control;          // last interrupt-control word AND 0x4140
    int32_t irq_source[IRQ_LEVELS];    // by 68000 level; 4, 5 and 6 are used
    int32_t irq_level;                 // the level rule applied to irq_source
    uint64_t cpu_cycles;               // 68000 cycles since create or reset
    int32_t dsp_credit;                // 68000 cycles owed to the DSP
    int32_t sample_phase;              // 68000 cycles since the last sample
    ByteRing<HOST_TEXT_RING_BYTES> host_text_ring;
    ByteRing<HOST_TX_RING_BYTES> host_tx_ring;
    int32_t unmapped_accesses;
    int32_t outfifo_underruns;
    int32_t dac_ticks;
    int32_t volume;                    // percent, 0..VOLUME_MAX
    uint8_t* cpu_context;              // this machine's copy of the 68000 context
};

// Saved state: the header, then the body (fields ram to volume), then the 68000 context.
constexpr size_t STATE_HEADER_BYTES = 32;
constexpr size_t STATE_BODY_BYTES = offsetof(Machine, volume) + sizeof(int32_t) - offsetof(Machine, ram);

// The machine whose 68000 state is in the shared CPU, or null.
extern Machine* current_machine;

// Adds one to a diagnostic counter, holding it at INT32_MAX instead of overflowing.
inline void counter_increment(int32_t& counter) {
    if (counter < INT32_MAX) counter++;
}

// machine.cpp
constexpr uint64_t FNV_OFFSET_BASIS = 0xcbf29ce484222325ull;
constexpr uint64_t FNV_PRIME = 0x100000001b3ull;
uint64_t fnv1a_64(uint64_t hash, const uint8_t* bytes, size_t length);
void cpu_init_once(void);
void board_reset_state(Machine* machine);
uint64_t rom_hash(const uint8_t* rom, const uint16_t* dsp_program, int32_t dsp_words);
void board_save_current_cpu(const Machine* next);
void board_duart_tx(void* user, uint8_t byte);
void board_duart_irq(void* user, int32_t irq);

// bus.h (inline ROM and RAM paths) and bus.cpp (the other windows)
uint8_t bus_read8_io(Machine* machine, uint32_t address);
void bus_write8_io(Machine* machine, uint32_t address, uint8_t byte);
uint16_t bus_read16_io(Machine* machine, uint32_t address);
void bus_write16_io(Machine* machine, uint32_t address, uint16_t word);

// host_port.cpp
int32_t irq_level_rule(const int32_t irq_source[IRQ_LEVELS]);
void irq_source_set(Machine* machine, int level, int32_t value);
uint16_t hostport_read(Machine* machine, uint32_t offset);
void hostport_write_control(Machine* machine, uint16_t word);
void hostport_write_int_control(Machine* machine, uint16_t word);
uint16_t board_dsp_in(void* user, int port);
void board_dsp_out(void* user, int port, uint16_t word);
int board_dsp_bio(void* user);

// host_link.cpp
void text_pump(Machine* machine);

// code_image.cpp: FNV-1a 64, from `hash`, over the code of the loaded image
// that holds `inside`, with the addresses it is loaded at.
uint64_t code_image_hash(uint64_t hash, const void* inside);

#include "bus.h"
