// DSP instructions per second stepping the FIR program. For host instructions
// per DSP instruction, run the fixed-length benchmark under callgrind,
// collecting only inside fir_run:
//   valgrind --tool=callgrind --toggle-collect=fir_run bench_dsp --benchmark_filter=iterations:100
// and divide the instructions collected by the dsp_instructions it reports.
#include <benchmark/benchmark.h>
#include "dsp.h"
#include "dsp_fir_program.h"

// The measured loop: steps as the run loop does, summing the cycles.
extern "C" __attribute__((noinline)) int64_t fir_run(Dsp* dsp, int64_t steps)
{
    int64_t cycles = 0;
    for (int64_t i = 0; i < steps; i++) cycles += dsp_step(dsp);
    return cycles;
}

namespace {

struct FirBench {
    Dsp dsp;
    uint32_t next_input;
    uint32_t output_sum;
};

const uint32_t INPUT_MASK = 1023;

uint16_t fir_in(void* user, int)
{
    FirBench& b = *static_cast<FirBench*>(user);
    uint32_t n = b.next_input++ & INPUT_MASK;
    return (uint16_t)(n * 40503u);      // a repeating sweep of values
}

void fir_out(void* user, int, uint16_t word) { static_cast<FirBench*>(user)->output_sum += word; }

int fir_bio(void*) { return 0; }

FirBench bench;

// Started, set up and standing at the top of the sample loop.
void fir_start()
{
    dsp_build_tables();
    dsp_init(&bench.dsp, dsp_fir::PROGRAM, dsp_fir::PROGRAM_WORDS, &bench, fir_in, fir_out, fir_bio);
    bench.dsp.held_in_reset = 0;
    while (bench.dsp.pc != dsp_fir::MAIN) dsp_step(&bench.dsp);
}

const int64_t STEPS_PER_ITERATION = 1000 * dsp_fir::SAMPLE_INSTRUCTIONS;

void report(benchmark::State& state, int64_t cycles)
{
    int64_t steps = (int64_t)state.iterations() * STEPS_PER_ITERATION;
    state.SetItemsProcessed(steps);
    state.counters["dsp_instructions"] = (double)steps;
    state.counters["dsp_ips"] = benchmark::Counter((double)steps, benchmark::Counter::kIsRate);
    state.counters["cycles_per_instruction"] = (double)cycles / (double)steps;
}

void BM_DspFir(benchmark::State& state)
{
    fir_start();
    int64_t cycles = 0;
    for (auto _ : state) cycles += fir_run(&bench.dsp, STEPS_PER_ITERATION);
    benchmark::DoNotOptimize(bench.output_sum);
    report(state, cycles);
}
BENCHMARK(BM_DspFir);
// A fixed number of steps (100 x 1000 samples), for instruction counting.
BENCHMARK(BM_DspFir)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
