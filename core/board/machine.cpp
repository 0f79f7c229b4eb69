// The machine's lifecycle: create, reset and destroy, the board reset they
// share, the ROM hash, the hand-over of the one shared 68000, and the two
// handlers the board installs in its DUART.
#include <stdlib.h>
#include <string.h>
#include "board.h"
#include "m68k.h"

Machine* current_machine = nullptr;

static int32_t cpu_initialised = 0;

// The setup bytes as the board leaves the factory; every other byte is 0.
static const struct { uint8_t index, value; } SETUP_FACTORY[] = {
    {   0, 0x05 }, {   8, 0x06 }, {  12, 0x01 }, {  16, 0x06 }, {  20, 0x0B },
    {  24, 0x02 }, {  28, 0x02 }, {  32, 0x01 }, {  36, 0x01 }, {  44, 0x01 },
    { 252, 0x0D }, { 253, 0x02 }, { 254, 0x05 }, { 255, 0x0B },
};

void cpu_init_once(void) {
    if (cpu_initialised) return;
    m68k_init();
    cpu_initialised = 1;
}

void board_reset_state(Machine* machine) {
    memset(machine->setup_memory, 0, sizeof machine->setup_memory);
    for (const auto& entry : SETUP_FACTORY) machine->setup_memory[entry.index] = entry.value;
    machine->led_register = 0;
    word_fifo_clear(machine->dsp_in_fifo);
    word_fifo_clear(machine->dac_fifo);
    machine->dsp_signal = 0;
    machine->dsp_signal_bit = 0;
    machine->host_control = 0;
    machine->host_int_control = 0;
    memset(machine->irq_source, 0, sizeof machine->irq_source);
    machine->irq_level = 0;
    machine->cpu_cycles = 0;
    machine->dsp_credit = 0;
    machine->sample_phase = 0;
    byte_ring_clear(machine->host_text_ring);
    byte_ring_clear(machine->host_tx_ring);
    machine->unmapped_accesses = 0;
}

// FNV-1a 64: for every byte, hash = (hash XOR byte) * prime, modulo 2^64.
uint64_t fnv1a_64(uint64_t hash, const uint8_t* bytes, size_t length) {
    for (size_t i = 0; i < length; i++) hash = (hash ^ bytes[i]) * FNV_PRIME;
    return hash;
}

// The DSP words are hashed as they lie in the caller's buffer (low byte first).
uint64_t rom_hash(const uint8_t* rom, const uint16_t* dsp_program, int32_t dsp_words) {
    uint64_t hash = fnv1a_64(FNV_OFFSET_BASIS, rom, ROM_BYTES);
    for (int32_t i = 0; i < dsp_words; i++) {
        const uint8_t word[2] = { (uint8_t)(dsp_program[i] & 0xFF), (uint8_t)(dsp_program[i] >> 8) };
        hash = fnv1a_64(hash, word, sizeof word);
    }
    return hash;
}

// Before `next` takes the shared CPU: the machine that holds it keeps its state.
void board_save_current_cpu(const Machine* next) {
    if (current_machine != nullptr && current_machine != next) m68k_get_context(current_machine->cpu_context);
}

// Resets the shared CPU in place for the current machine: registers that a
// 68000 reset leaves alone carry over from the machine that ran last.
static void cpu_reset_current(void) {
    cpu_init_once();
    m68k_set_cpu_type(M68K_CPU_TYPE_68000);
    m68k_pulse_reset();
    m68k_set_irq(0);
    m68k_get_context(current_machine->cpu_context);
}

static void duart_reset_board(Duart* duart) {
    duart_reset(duart);
    duart->input_port |= DUART_IP_BOARD_PINS;
}

extern "C" Machine* pnx07_create(const uint8_t* rom, int32_t rom_len, const uint16_t* dsp_program,
                                 int32_t dsp_words) {
    if (rom == nullptr || dsp_program == nullptr || rom_len < (int32_t)ROM_BYTES || dsp_words < 1 ||
        dsp_words > (int32_t)DSP_PROGRAM_WORDS)
        return nullptr;
    Machine* machine = (Machine*)calloc(1, sizeof(Machine));
    if (machine == nullptr) return nullptr;
    machine->cpu_context = (uint8_t*)calloc(1, m68k_context_size());
    if (machine->cpu_context == nullptr) {
        free(machine);
        return nullptr;
    }
    memcpy(machine->rom, rom, ROM_BYTES);
    machine->rom_hash = rom_hash(rom, dsp_program, dsp_words);
    board_reset_state(machine);
    machine->volume = VOLUME_MAX;
    if (!dsp_tables_built) dsp_build_tables();
    dsp_init(&machine->dsp, dsp_program, dsp_words, machine, board_dsp_in, board_dsp_out, board_dsp_bio);
    machine->duart.user = machine;
    machine->duart.tx_callback = board_duart_tx;
    machine->duart.irq_callback = board_duart_irq;
    duart_reset_board(&machine->duart);
    board_save_current_cpu(machine);
    current_machine = machine;
    cpu_reset_current();
    return machine;
}

extern "C" void pnx07_reset(Machine* machine) {
    if (machine == nullptr) return;
    board_reset_state(machine);
    duart_reset_board(&machine->duart);
    dsp_reset(&machine->dsp);
    board_save_current_cpu(machine);
    current_machine = machine;
    cpu_reset_current();
}

extern "C" void pnx07_destroy(Machine* machine) {
    if (machine == nullptr) return;
    if (current_machine == machine) current_machine = nullptr;
    free(machine->cpu_context);
    free(machine);
}

// A full transmit ring drops its oldest byte: it keeps the newest 4096.
void board_duart_tx(void* user, uint8_t byte) {
    byte_ring_push_overwrite(((Machine*)user)->host_tx_ring, byte);
}

void board_duart_irq(void* user, int32_t irq) { irq_source_set((Machine*)user, IRQ_LEVEL_DUART, irq); }
