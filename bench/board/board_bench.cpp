// The whole board speaking a paragraph with the test firmware: board seconds
// per wall second (the real-time factor). `bench_board --fixed-run=SECONDS`
// instead runs exactly that many board seconds of speech inside speak_fixed,
// for a callgrind count of host instructions per board second:
//   valgrind --tool=callgrind --toggle-collect=speak_fixed bench_board --fixed-run=10
// With --copies=N the paragraph is fed N times over: from 2 on, more text than
// the DUART's receive queue holds waits in the host ring, and the run loop
// offers it to the DUART before every slice.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "pnx07.h"
#include "test_firmware.h"

namespace {

const int SAMPLE_RATE = 10000;
const int BLOCK_SAMPLES = 160;           // 16 ms, a typical engine block
const int QUIET_SAMPLES = 1000;          // longer than any pause within speech
const int FIXED_SECONDS = 10;            // the fixed-length benchmark; well inside the paragraph
const char FIRMWARE_TAG[] = "v20";
const int BACKLOG_COPIES = 3;            // more than the DUART's receive queue holds
const int MAX_COPIES = 100;              // well inside the host text ring

// 424 bytes, about 20 board seconds of speech.
const char PARAGRAPH[] =
    "The quick brown fox jumps over the lazy dog while the board reads this paragraph aloud, "
    "one tone for every byte, from the host ring through the serial link to the firmware, "
    "which hands each frame to the signal processor. Numbers such as 1234567890 and marks "
    "like commas, colons: and semicolons; all take their turn. When the text runs out the "
    "output falls silent, the queues drain, and the board waits for the next sentence.";

struct Firmware {
    std::vector<uint8_t> rom;
    std::vector<uint16_t> dsp;
};

const Firmware& firmware() {
    static Firmware fw;
    if (fw.rom.empty()) {
        fw.rom = firmware_read_bytes(firmware_path(PNX07_FIRMWARE_DIR, FIRMWARE_TAG, "rom"));
        fw.dsp = firmware_read_words(firmware_path(PNX07_FIRMWARE_DIR, FIRMWARE_TAG, "dsp"));
        if (fw.rom.empty() || fw.dsp.empty()) {
            fprintf(stderr, "cannot read the test firmware in %s\n", PNX07_FIRMWARE_DIR);
            exit(1);
        }
    }
    return fw;
}

// The paragraph, copies times over.
std::string bench_text(int copies) {
    std::string text;
    for (int i = 0; i < copies; i++) text += PARAGRAPH;
    return text;
}

// A fresh machine with the whole text fed (the host text ring holds it all).
Machine* board_start(const std::string& text) {
    const Firmware& fw = firmware();
    Machine* m = pnx07_create(fw.rom.data(), (int32_t)fw.rom.size(), fw.dsp.data(), (int32_t)fw.dsp.size());
    if (m == nullptr) {
        fprintf(stderr, "pnx07_create refused the test firmware\n");
        exit(1);
    }
    int32_t length = (int32_t)text.size();
    if (pnx07_feed_text(m, (const uint8_t*)text.data(), length) != length) {
        fprintf(stderr, "the host text ring refused part of the text\n");
        exit(1);
    }
    return m;
}

struct Speech {
    int64_t samples = 0;
    int64_t loud = 0;                    // non-zero samples
    int64_t echoed = 0;                  // bytes the firmware sent back
};

void speech_add(Speech& s, const int16_t* block, int n) {
    s.samples += n;
    for (int i = 0; i < n; i++) s.loud += block[i] != 0;
}

// The host's side: blocks of samples, the echo drained as it comes.
void speak_block(Machine* m, int16_t* block, int n, Speech& s) {
    uint8_t tx[256];
    pnx07_run_samples(m, block, n);
    for (int32_t got; (got = pnx07_read_host_tx(m, tx, (int32_t)sizeof tx)) > 0;) s.echoed += got;
    speech_add(s, block, n);
}

// The paragraph from the first byte until the board is idle and quiet.
Speech speak_paragraph(Machine* m) {
    Speech s;
    int16_t block[BLOCK_SAMPLES];
    int quiet = 0;
    for (;;) {
        speak_block(m, block, BLOCK_SAMPLES, s);
        for (int16_t v : block) quiet = v == 0 ? quiet + 1 : 0;
        if (pnx07_pending_text(m) == 0 && pnx07_is_idle(m) && quiet >= QUIET_SAMPLES) return s;
    }
}

// Exactly `seconds` board seconds from create. Kept out of line so that
// callgrind can count this function alone.
extern "C" __attribute__((noinline)) Speech speak_fixed(Machine* m, int seconds) {
    Speech s;
    int16_t block[BLOCK_SAMPLES];
    for (int64_t left = (int64_t)seconds * SAMPLE_RATE; left > 0; left -= BLOCK_SAMPLES)
        speak_block(m, block, left < BLOCK_SAMPLES ? (int)left : BLOCK_SAMPLES, s);
    return s;
}

// The board really spoke: audio came out, nothing hit an unmapped address and
// the DAC never ran dry.
bool board_clean(Machine* m, const Speech& s) {
    return s.loud > 0 && pnx07_unmapped_accesses(m) == 0 && pnx07_outfifo_underruns(m) == 0;
}

// The firmware has not yet taken the whole text, so the run was all speech.
bool still_speaking(const Speech& s, const std::string& text) { return s.echoed < (int64_t)text.size(); }

void report(benchmark::State& state, double board_seconds, int64_t samples) {
    state.counters["realtime_factor"] = benchmark::Counter(board_seconds, benchmark::Counter::kIsRate);
    state.counters["board_s"] = benchmark::Counter(board_seconds, benchmark::Counter::kAvgIterations);
    state.counters["samples"] = benchmark::Counter((double)samples, benchmark::Counter::kAvgIterations);
}

// Each iteration speaks the text on a fresh machine: all of it, until the
// board is quiet, or (fixed) FIXED_SECONDS board seconds from create, which
// must all be speech.
void run_speech(benchmark::State& state, const std::string& text, bool fixed) {
    double board_seconds = 0.0;
    int64_t samples = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Machine* m = board_start(text);
        state.ResumeTiming();
        Speech s = fixed ? speak_fixed(m, FIXED_SECONDS) : speak_paragraph(m);
        board_seconds += pnx07_time_seconds(m);
        samples += s.samples;
        bool clean = board_clean(m, s) && (!fixed || still_speaking(s, text));
        pnx07_destroy(m);
        if (!clean) {
            state.SkipWithError("the board did not speak cleanly");
            return;
        }
    }
    report(state, board_seconds, samples);
}

void BM_SpeakParagraph(benchmark::State& state) { run_speech(state, bench_text(1), false); }

// The argument is the number of copies of the paragraph fed.
void BM_SpeakFixedSeconds(benchmark::State& state) { run_speech(state, bench_text((int)state.range(0)), true); }

BENCHMARK(BM_SpeakParagraph)->Name("BM_SpeakParagraph/" BOARD_BENCH_LIBRARY)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpeakFixedSeconds)->Name("BM_SpeakFixedSeconds/" BOARD_BENCH_LIBRARY)
    ->ArgName("copies")->Arg(1)->Arg(BACKLOG_COPIES)->Unit(benchmark::kMillisecond)->UseRealTime();

int fixed_run(int seconds, int copies) {
    const std::string text = bench_text(copies);
    Machine* m = board_start(text);
    Speech s = speak_fixed(m, seconds);
    printf("fixed run (%s library): %d board seconds, %d cop%s of the text, %lld samples, %lld non-zero, "
           "%.6f s board time\n", BOARD_BENCH_LIBRARY, seconds, copies, copies == 1 ? "y" : "ies",
           (long long)s.samples, (long long)s.loud, pnx07_time_seconds(m));
    printf("bytes echoed %lld of %d, LED %d, DAC ticks %d, underruns %d, unmapped accesses %d\n",
           (long long)s.echoed, (int)text.size(), pnx07_get_led(m), pnx07_dac_ticks(m),
           pnx07_outfifo_underruns(m), pnx07_unmapped_accesses(m));
    printf("text still in the host ring %d\n", pnx07_pending_text(m));
    bool clean = board_clean(m, s) && still_speaking(s, text);
    pnx07_destroy(m);
    if (!clean) fprintf(stderr, "the board did not speak cleanly through the whole run\n");
    return clean ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool fixed = false;
    int seconds = 0;
    int copies = 1;
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "--fixed-run=", 12) == 0) {
            fixed = true;
            seconds = atoi(argv[i] + 12);
        } else if (strncmp(argv[i], "--copies=", 9) == 0) {
            fixed = true;
            copies = atoi(argv[i] + 9);
        }
    }
    if (fixed) {
        if (seconds <= 0 || copies < 1 || copies > MAX_COPIES) {
            fprintf(stderr, "--fixed-run=SECONDS (above 0) [--copies=1..%d]\n", MAX_COPIES);
            return 2;
        }
        return fixed_run(seconds, copies);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
