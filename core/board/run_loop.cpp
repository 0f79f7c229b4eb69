// The run loop: the 68000 in slices of at most 32 cycles, each followed by the
// DUART counter/timer and the DSP's half share, and one output sample from the
// DAC FIFO at every 1000 68000 cycles.
#include "board.h"
#include "m68k.h"

// Gives the DSP its share of a chunk of 68000 cycles and returns the new
// credit. While the DSP is held the credit builds up (held at INT32_MAX rather
// than overflowing); once it runs, it steps until its budget is spent and any
// overshoot becomes a debt.
static inline int32_t dsp_share(Dsp* dsp, int32_t credit, int32_t chunk) {
    if (__builtin_add_overflow(credit, chunk, &credit)) credit = INT32_MAX;
    if (dsp->held_in_reset) return credit;
    int32_t budget = credit / DSP_CYCLE_DIVISOR;
    if (budget <= 0) return credit;
    return dsp_run(dsp, budget) * DSP_CYCLE_DIVISOR;
}

// One output sample: the next DAC word (or the stale one in the slot at the
// read index when the FIFO is empty), its top 12 bits, scaled by the volume.
static inline int16_t sample_tick(Machine* machine) {
    bool empty = machine->dac_fifo.count <= 0;
    uint16_t word = word_fifo_pop(machine->dac_fifo);
    counter_increment(machine->dac_ticks);
    int32_t sample = (int16_t)(word & DAC_SAMPLE_MASK);
    if (empty && !machine->dsp.held_in_reset && (sample > UNDERRUN_THRESHOLD || sample < -UNDERRUN_THRESHOLD))
        counter_increment(machine->outfifo_underruns);
    machine->dsp.int_request = 1;
    if (machine->volume < VOLUME_MAX) sample = sample * machine->volume / VOLUME_MAX;
    return (int16_t)sample;
}

// Makes the machine current, loading its own 68000 context.
static void cpu_switch_to(Machine* machine) {
    board_save_current_cpu(machine);
    m68k_set_context(machine->cpu_context);
    current_machine = machine;
    m68k_set_irq((unsigned int)machine->irq_level);
}

extern "C" int32_t pnx07_run_samples(Machine* machine, int16_t* out, int32_t count) {
    if (machine == nullptr || out == nullptr || count <= 0) return 0;
    if (machine != current_machine) cpu_switch_to(machine);
    // The run loop's own counters stay in locals for the call: nothing that
    // the 68000, the DSP or the DUART calls back into reads or writes them.
    uint64_t cpu_cycles = machine->cpu_cycles;
    int32_t credit = machine->dsp_credit;
    int32_t phase = machine->sample_phase;
    Dsp* dsp = &machine->dsp;
    Duart* duart = &machine->duart;
    int32_t produced = 0;
    while (produced < count) {
        if (!byte_ring_empty(machine->host_text_ring)) text_pump(machine);
        // Level-triggered: a source that stays set interrupts again once the
        // 68000's mask lets it through.
        if (machine->irq_level != 0) m68k_set_irq((unsigned int)machine->irq_level);
        // Aim at the next sample boundary when it is near.
        int32_t request = CYCLES_PER_SAMPLE - phase;
        if (request < 1) request = 1;
        if (request > MAX_SLICE_CYCLES) request = MAX_SLICE_CYCLES;
        int32_t used = m68k_execute(request);
        if (used < 1) used = 1;
        cpu_cycles += (uint32_t)used;
        if (duart->counter_running && duart->counter_clock_hz > 0.0) duart_step_counter(duart, used);
        // Most slices end short of the boundary: one chunk and no tick.
        if (used < CYCLES_PER_SAMPLE - phase) {
            credit = dsp_share(dsp, credit, used);
            phase += used;
            continue;
        }
        // Split the slice at the sample boundary, so the DSP has run its share
        // up to the boundary when the tick takes its word.
        while (used > 0) {
            int32_t chunk = used;
            int32_t to_boundary = CYCLES_PER_SAMPLE - phase;
            if (to_boundary > 0 && to_boundary < used) chunk = to_boundary;
            credit = dsp_share(dsp, credit, chunk);
            phase += chunk;
            used -= chunk;
            while (phase >= CYCLES_PER_SAMPLE && produced < count) {
                phase -= CYCLES_PER_SAMPLE;
                out[produced++] = sample_tick(machine);
            }
        }
    }
    machine->cpu_cycles = cpu_cycles;
    machine->dsp_credit = credit;
    machine->sample_phase = phase;
    return produced;
}
