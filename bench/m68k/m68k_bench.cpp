// Speed of the 68000 interpreter on the mix program (mix.s) over flat RAM:
// emulated instructions per second, in long slices and in the board's
// 32-cycle slices. `bench_m68k --fixed-run=N` instead runs exactly N loops of
// the mix and prints the instruction count, for a callgrind measurement of
// host instructions per emulated instruction; `--fixed-trace=N` single-steps
// N instructions reading PC, SR and SP after each, as a tracer does.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "m68k.h"

namespace {

constexpr uint32_t RAM_BYTES = 0x10000;  // the mix lives below 64 KB
constexpr uint32_t RAM_MASK = RAM_BYTES - 1;
constexpr uint32_t ITERATIONS = 0x1000;  // the mix's loop counter (mix.s)
constexpr int RESET_CYCLES = 40;
constexpr int LONG_SLICE = 100000;
constexpr int BOARD_SLICE = 32;

alignas(4) uint8_t ram[RAM_BYTES];

}  // namespace

// Flat RAM, big-endian. The CPU presents word and long accesses at even
// addresses only, so a word never straddles the end of RAM.
extern "C" {
unsigned int m68k_read_memory_8(unsigned int a) { return ram[a & RAM_MASK]; }
unsigned int m68k_read_memory_16(unsigned int a) {
    uint16_t w;
    memcpy(&w, &ram[a & RAM_MASK], sizeof w);
    return __builtin_bswap16(w);
}
unsigned int m68k_read_memory_32(unsigned int a) {
    return (m68k_read_memory_16(a) << 16) | m68k_read_memory_16(a + 2);
}
void m68k_write_memory_8(unsigned int a, unsigned int v) { ram[a & RAM_MASK] = (uint8_t)v; }
void m68k_write_memory_16(unsigned int a, unsigned int v) {
    uint16_t w = __builtin_bswap16((uint16_t)v);
    memcpy(&ram[a & RAM_MASK], &w, sizeof w);
}
void m68k_write_memory_32(unsigned int a, unsigned int v) {
    m68k_write_memory_16(a, v >> 16);
    m68k_write_memory_16(a + 2, v & 0xFFFF);
}
}

namespace {

uint32_t loops_done() { return m68k_read_memory_32(ITERATIONS); }

// Loads the image and resets onto it; the set-up loop runs up to the first
// pass of the main loop.
void load_mix() {
    static std::vector<uint8_t> image;
    if (image.empty()) {
        FILE* f = fopen(M68K_BENCH_IMAGE, "rb");
        if (!f) { fprintf(stderr, "cannot open %s\n", M68K_BENCH_IMAGE); exit(1); }
        uint8_t buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) image.insert(image.end(), buf, buf + n);
        fclose(f);
    }
    memset(ram, 0, sizeof ram);
    memcpy(ram, image.data(), image.size() < RAM_BYTES ? image.size() : RAM_BYTES);
    m68k_init();
    m68k_set_cpu_type(M68K_CPU_TYPE_68000);
    m68k_pulse_reset();
    m68k_set_irq(0);
    m68k_execute(RESET_CYCLES);
}

// Instructions in one pass of the main loop, counted by single steps (each
// call with a one-cycle request runs exactly one instruction).
uint64_t instructions_per_loop() {
    static uint64_t count = 0;
    if (count) return count;
    load_mix();
    while (loops_done() == 0) m68k_execute(1);
    uint32_t first = loops_done();
    while (loops_done() == first) { m68k_execute(1); count++; }
    return count;
}

void run_mix(benchmark::State& state, int slice) {
    uint64_t per_loop = instructions_per_loop();
    load_mix();
    uint32_t start = loops_done();
    uint64_t cycles = 0;
    for (auto _ : state) {
        for (int done = 0; done < LONG_SLICE; done += slice) cycles += m68k_execute(slice);
    }
    double instructions = (double)(loops_done() - start) * (double)per_loop;
    state.counters["emulated_ips"] = benchmark::Counter(instructions, benchmark::Counter::kIsRate);
    state.counters["emulated_cycles"] = benchmark::Counter((double)cycles, benchmark::Counter::kIsRate);
}

void BM_MixLongSlices(benchmark::State& state) { run_mix(state, LONG_SLICE); }
void BM_MixBoardSlices(benchmark::State& state) { run_mix(state, BOARD_SLICE); }
BENCHMARK(BM_MixLongSlices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixBoardSlices)->Unit(benchmark::kMillisecond);

// Runs `loops` passes of the main loop in 1000-cycle slices, stopping at the
// first slice boundary after the last pass (a fraction of one pass more).
// Kept out of line so that callgrind can count this function alone.
__attribute__((noinline)) void run_loops(uint32_t loops) {
    uint32_t start = loops_done();
    while (loops_done() - start < loops) m68k_execute(1000);
}

// One instruction at a time with the registers a tracer reads after each.
uint32_t trace_step() {
    m68k_execute(1);
    return m68k_get_reg(nullptr, M68K_REG_PC) ^ m68k_get_reg(nullptr, M68K_REG_SR) ^
           m68k_get_reg(nullptr, M68K_REG_SP);
}

void BM_MixTraced(benchmark::State& state) {
    load_mix();
    uint32_t seen = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; i++) seen += trace_step();
    }
    benchmark::DoNotOptimize(seen);
    state.counters["emulated_ips"] =
        benchmark::Counter(1000.0 * (double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixTraced)->Unit(benchmark::kMicrosecond);

// Kept out of line so that callgrind can count this function alone.
__attribute__((noinline)) uint32_t trace_steps(uint32_t steps) {
    uint32_t seen = 0;
    for (uint32_t i = 0; i < steps; i++) seen += trace_step();
    return seen;
}

void fixed_run(uint32_t loops) {
    uint64_t per_loop = instructions_per_loop();
    load_mix();
    while (loops_done() == 0) m68k_execute(1);
    run_loops(loops);
    printf("fixed run: %u loops of %llu emulated instructions, %llu in all\n", loops,
           (unsigned long long)per_loop, (unsigned long long)per_loop * loops);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "--fixed-trace=", 14) == 0) {
            uint32_t steps = (uint32_t)strtoul(argv[i] + 14, nullptr, 10);
            load_mix();
            uint32_t seen = trace_steps(steps);
            printf("fixed trace: %u instructions stepped (%08x)\n", steps, seen);
            return 0;
        }
        if (strncmp(argv[i], "--fixed-run=", 12) == 0) {
            fixed_run((uint32_t)strtoul(argv[i] + 12, nullptr, 10));
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
