// DSP instructions per second running the FIR program: stepped one call per
// instruction, and run in batches as small as the board grants. For host
// instructions per DSP instruction, run the fixed-length benchmarks under
// callgrind, collecting only inside the measured loop, e.g.
//   valgrind --tool=callgrind --toggle-collect=fir_step_loop bench_dsp --benchmark_filter=Step/iterations:100
//   valgrind --tool=callgrind --toggle-collect=fir_run_board bench_dsp --benchmark_filter=RunBoard/iterations:100
// and divide the instructions collected by the dsp_instructions reported.
#include <benchmark/benchmark.h>
#include "dsp.h"
#include "dsp_fir_program.h"

// The measured loops, each spending a cycle budget as the board's run loop does.
extern "C" __attribute__((noinline)) int32_t fir_step_loop(Dsp* dsp, int32_t budget)
{
    while (budget > 0) budget -= dsp_step(dsp);
    return budget;
}

// The board grants the DSP about 16 cycles at a time (half of a 32-cycle
// 68000 slice); the overshoot of one batch is a debt on the next.
extern "C" __attribute__((noinline)) int32_t fir_run_board(Dsp* dsp, int32_t budget)
{
    const int32_t slice = 16;
    int32_t left = 0;
    while (budget > 0) {
        int32_t grant = budget < slice ? budget : slice;
        budget -= grant;
        left = dsp_run(dsp, left + grant);
    }
    return left;
}

extern "C" __attribute__((noinline)) int32_t fir_run_whole(Dsp* dsp, int32_t budget)
{
    return dsp_run(dsp, budget);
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

// 1000 passes of the sample loop per iteration: 22000 instructions, as the
// budget ends exactly at the top of the loop.
const int32_t SAMPLES_PER_ITERATION = 1000;
const int32_t CYCLES_PER_ITERATION = SAMPLES_PER_ITERATION * dsp_fir::SAMPLE_CYCLES;
const int64_t STEPS_PER_ITERATION = (int64_t)SAMPLES_PER_ITERATION * dsp_fir::SAMPLE_INSTRUCTIONS;

template <int32_t (*run)(Dsp*, int32_t)>
void BM_DspFir(benchmark::State& state)
{
    fir_start();
    for (auto _ : state) {
        int32_t left = run(&bench.dsp, CYCLES_PER_ITERATION);
        if (left != 0 || bench.dsp.pc != dsp_fir::MAIN) {
            state.SkipWithError("the budget did not end at the top of the sample loop");
            break;
        }
    }
    benchmark::DoNotOptimize(bench.output_sum);
    int64_t steps = (int64_t)state.iterations() * STEPS_PER_ITERATION;
    state.SetItemsProcessed(steps);
    state.counters["dsp_instructions"] = (double)steps;
    state.counters["dsp_ips"] = benchmark::Counter((double)steps, benchmark::Counter::kIsRate);
}

void BM_DspFirStep(benchmark::State& state) { BM_DspFir<fir_step_loop>(state); }
void BM_DspFirRunBoard(benchmark::State& state) { BM_DspFir<fir_run_board>(state); }
void BM_DspFirRunWhole(benchmark::State& state) { BM_DspFir<fir_run_whole>(state); }

BENCHMARK(BM_DspFirStep);
BENCHMARK(BM_DspFirRunBoard);
BENCHMARK(BM_DspFirRunWhole);
// A fixed number of steps (100 x 22000 instructions), for instruction counting.
BENCHMARK(BM_DspFirStep)->Iterations(100);
BENCHMARK(BM_DspFirRunBoard)->Iterations(100);
BENCHMARK(BM_DspFirRunWhole)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
