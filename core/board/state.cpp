// Saved state: a 32-byte header, the Machine body from ram to volume as it
// lies in memory, then the machine's 68000 context. A state is only good for
// the build that wrote it, loaded at the same address (the fingerprint).
#include <string.h>
#include "board.h"
#include "m68k.h"

static const uint8_t STATE_MAGIC[4] = { 'P', 'N', 'X', 'S' };
constexpr size_t STATE_BODY_LENGTH_AT = 4;
constexpr size_t STATE_CONTEXT_LENGTH_AT = 8;
constexpr size_t STATE_ROM_HASH_AT = 16;
constexpr size_t STATE_FINGERPRINT_AT = 24;
// The LED register holds the byte last written to it.
constexpr int32_t LED_REGISTER_MAX = 0xFF;
// Room for the 68000 context while it is checked, before anything is changed.
constexpr size_t STATE_CONTEXT_SCRATCH_BYTES = 2048;

// This build's code as loaded, together with where it is loaded: another
// build's code, or the same code at another address, gives another value.
// The code does not change while the library stays loaded, so it is hashed
// once.
static uint64_t state_fingerprint(void) {
    static const uint64_t fingerprint = [] {
        const void* code = (const void*)&state_fingerprint;
        uint64_t hash = code_image_hash(FNV_OFFSET_BASIS, code);
        return fnv1a_64(hash, (const uint8_t*)&code, sizeof code);
    }();
    return fingerprint;
}

static size_t state_context_length(void) { return m68k_context_size(); }

static size_t state_total_length(void) {
    return STATE_HEADER_BYTES + STATE_BODY_BYTES + state_context_length();
}

static uint8_t* body_start(Machine* machine) { return machine->ram; }

template <typename T>
static T load_le(const uint8_t* at) {
    T value;
    memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
static void store_le(uint8_t* at, T value) { memcpy(at, &value, sizeof value); }

// A field of the saved body, read from the buffer by its offset in the record.
template <typename T>
static T saved_field(const uint8_t* state, size_t record_offset) {
    return load_le<T>(state + STATE_HEADER_BYTES + record_offset - offsetof(Machine, ram));
}

#define SAVED(type, state, member) saved_field<type>(state, offsetof(Machine, member))

// Ring and queue indices as a restored record would hold them: each index
// within the capacity, the count at most the capacity, and the write index
// `count` places after the read index.
static bool saved_indices_valid(uint32_t capacity, int32_t write, int32_t read, int32_t count) {
    return (uint32_t)write < capacity && (uint32_t)read < capacity && count >= 0 && (uint32_t)count <= capacity &&
           (((uint32_t)read + (uint32_t)count) & (capacity - 1)) == (uint32_t)write;
}

#define SAVED_RING_VALID(state, ring, capacity)                                                  \
    saved_indices_valid(capacity, SAVED(int32_t, state, ring.write), SAVED(int32_t, state, ring.read), \
                        SAVED(int32_t, state, ring.count))

// Checks of the body that keep a damaged or hostile state from steering the
// core outside its record or into undefined behaviour.
static bool saved_body_valid(const uint8_t* state) {
    if (!SAVED_RING_VALID(state, dsp_in_fifo, DSP_IN_FIFO_WORDS)) return false;
    if (!SAVED_RING_VALID(state, dac_fifo, DAC_FIFO_WORDS)) return false;
    if (!SAVED_RING_VALID(state, host_text_ring, HOST_TEXT_RING_BYTES)) return false;
    if (!SAVED_RING_VALID(state, host_tx_ring, HOST_TX_RING_BYTES)) return false;
    if (!SAVED_RING_VALID(state, duart.channel[DUART_CHANNEL_A].rx_fifo, DUART_RX_FIFO_BYTES)) return false;
    if (!SAVED_RING_VALID(state, duart.channel[DUART_CHANNEL_B].rx_fifo, DUART_RX_FIFO_BYTES)) return false;
    // Between calls the run loop always leaves the phase below one sample.
    int32_t phase = SAVED(int32_t, state, sample_phase);
    if (phase < 0 || phase >= CYCLES_PER_SAMPLE) return false;
    // A running DSP has spent its share by the end of every slice; a larger
    // credit would hand it a burst that no run could have left owing. A
    // deeper debt, held or running, would keep the DSP idle long after its release.
    int32_t credit = SAVED(int32_t, state, dsp_credit);
    if (credit < DSP_CREDIT_MIN) return false;
    if (!SAVED(int32_t, state, dsp.held_in_reset) && credit > DSP_CREDIT_RUNNING_MAX) return false;
    int32_t led = SAVED(int32_t, state, led_register);
    if (led < 0 || led > LED_REGISTER_MAX) return false;
    // The level goes to the 68000 as it is, so it must be the level rule's.
    int32_t sources[IRQ_LEVELS];
    for (int level = 0; level < IRQ_LEVELS; level++)
        sources[level] = saved_field<int32_t>(state, offsetof(Machine, irq_source) + level * sizeof(int32_t));
    return SAVED(int32_t, state, irq_level) == irq_level_rule(sources);
}

extern "C" int32_t pnx07_state_size(void) { return (int32_t)state_total_length(); }

extern "C" int32_t pnx07_state_save(Machine* machine, uint8_t* buffer, int32_t len) {
    size_t total = state_total_length();
    if (machine == nullptr || buffer == nullptr || len < (int32_t)total) return 0;
    if (machine == current_machine) m68k_get_context(machine->cpu_context);
    memcpy(buffer, STATE_MAGIC, sizeof STATE_MAGIC);
    store_le<uint32_t>(buffer + STATE_BODY_LENGTH_AT, (uint32_t)STATE_BODY_BYTES);
    store_le<uint64_t>(buffer + STATE_CONTEXT_LENGTH_AT, (uint64_t)state_context_length());
    store_le<uint64_t>(buffer + STATE_ROM_HASH_AT, machine->rom_hash);
    store_le<uint64_t>(buffer + STATE_FINGERPRINT_AT, state_fingerprint());
    memcpy(buffer + STATE_HEADER_BYTES, body_start(machine), STATE_BODY_BYTES);
    memcpy(buffer + STATE_HEADER_BYTES + STATE_BODY_BYTES, machine->cpu_context, state_context_length());
    return (int32_t)total;
}

extern "C" int32_t pnx07_state_restore(Machine* machine, const uint8_t* buffer, int32_t len) {
    size_t context_length = state_context_length();
    if (machine == nullptr || buffer == nullptr || len < 0 || (size_t)len != state_total_length()) return 0;
    // Header checks, in order. Bytes 12 to 15 (the context length's upper half) are not looked at.
    if (memcmp(buffer, STATE_MAGIC, sizeof STATE_MAGIC) != 0) return 0;
    if (load_le<uint32_t>(buffer + STATE_BODY_LENGTH_AT) != STATE_BODY_BYTES) return 0;
    if (load_le<uint32_t>(buffer + STATE_CONTEXT_LENGTH_AT) != context_length) return 0;
    if (load_le<uint64_t>(buffer + STATE_ROM_HASH_AT) != machine->rom_hash) return 0;
    if (load_le<uint64_t>(buffer + STATE_FINGERPRINT_AT) != state_fingerprint()) return 0;
    // The body and the context must be ones this build could have written.
    if (!saved_body_valid(buffer)) return 0;
    const uint8_t* context = buffer + STATE_HEADER_BYTES + STATE_BODY_BYTES;
    alignas(16) uint8_t context_scratch[STATE_CONTEXT_SCRATCH_BYTES];
    if (context_length > sizeof context_scratch) return 0;
    memcpy(context_scratch, context, context_length);
    if (!m68k_context_valid(context_scratch)) return 0;

    int32_t underruns = machine->outfifo_underruns;
    int32_t dac_ticks = machine->dac_ticks;
    int32_t volume = machine->volume;
    memcpy(body_start(machine), buffer + STATE_HEADER_BYTES, STATE_BODY_BYTES);
    memcpy(machine->cpu_context, context_scratch, context_length);
    machine->outfifo_underruns = underruns;
    machine->dac_ticks = dac_ticks;
    machine->volume = volume;
    // The devices reach this machine, whichever machine saved the state.
    machine->dsp.user = machine;
    machine->dsp.in_callback = board_dsp_in;
    machine->dsp.out_callback = board_dsp_out;
    machine->dsp.bio_callback = board_dsp_bio;
    machine->duart.user = machine;
    machine->duart.tx_callback = board_duart_tx;
    machine->duart.irq_callback = board_duart_irq;
    if (machine == current_machine) {
        m68k_set_context(machine->cpu_context);
        m68k_set_irq((unsigned int)machine->irq_level);
    }
    return 1;
}
