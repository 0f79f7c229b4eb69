// Checks of the test firmware images: the TMS32010 encoder against the
// instruction formats, the ROM's vector table, and the DSP program run on the
// DSP core alone against a stand-in for the 68000's side of the host port.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "dsp.h"
#include "test_firmware.h"

namespace {

const char* const kTags[] = {"v20", "v18"};

const uint32_t ROM_BYTES = 0x40000;
const uint32_t RAM_BASE = 0x080000;
const uint32_t RAM_BYTES = 0x14000;
const uint32_t VECTOR_TABLE_BYTES = 0x400;
const int VECTOR_COUNT = 256;
const int VECTOR_ADDRESS_ERROR = 3;
const int VECTOR_LEVEL5 = 29;
const int VECTOR_LEVEL6 = 30;

uint32_t rom_long(const std::vector<uint8_t>& rom, uint32_t offset) {
    return (uint32_t)rom[offset] << 24 | (uint32_t)rom[offset + 1] << 16 | (uint32_t)rom[offset + 2] << 8 |
           rom[offset + 3];
}

// The probe's words, in the order of dsp_probe.s, as the TMS32010's formats give them.
struct EncodingCase {
    const char* source;
    std::vector<uint16_t> words;
};

const EncodingCase kEncodings[] = {
    {"ADD 0x85, 4", {0x0405}},
    {"SUB 0x93, 15", {0x1F13}},
    {"LAC 0xFF, 1", {0x217F}},
    {"LAC 0x80", {0x2000}},
    {"IN 0x81, 7", {0x4701}},
    {"OUT 0x80, 2", {0x4A00}},
    {"SACL 0xC4", {0x5044}},
    {"SACH 0xA0, 4", {0x5C20}},
    {"ADDS 0x86", {0x6106}},
    {"ZALH 0x87", {0x6507}},
    {"LST 0x88", {0x7B08}},
    {"SST 0xFF", {0x7C7F}},
    {"LDPK 0", {0x6E00}},
    {"LDPK 1", {0x6E01}},
    {"LACK 0xAB", {0x7EAB}},
    {"ZAC", {0x7F89}},
    {"EINT", {0x7F82}},
    {"RET", {0x7F8D}},
    {"B dsp_origin", {0xF900, 0x0000}},
    {"BZ probe_end", {0xFF00, 0x001A}},
    {"BGZ dsp_origin + 6", {0xFC00, 0x0003}},
    {"BIOZ probe_end", {0xF600, 0x001A}},
};

TEST(DspEncoder, ProbeWordsMatchTheInstructionFormats) {
    std::vector<uint16_t> words = firmware_read_words(PNX07_DSP_PROBE);
    size_t at = 0;
    for (const EncodingCase& c : kEncodings) {
        SCOPED_TRACE(c.source);
        for (uint16_t expected : c.words) {
            ASSERT_LT(at, words.size());
            EXPECT_EQ(words[at], expected) << "word " << at;
            at++;
        }
    }
    EXPECT_EQ(at, words.size());
}

TEST(RomImage, VectorsPointIntoRomAndStackIntoRam) {
    for (const char* tag : kTags) {
        SCOPED_TRACE(tag);
        std::vector<uint8_t> rom = firmware_read_bytes(firmware_path(PNX07_FIRMWARE_DIR, tag, "rom"));
        ASSERT_EQ(rom.size(), ROM_BYTES);
        uint32_t ssp = rom_long(rom, 0);
        EXPECT_GT(ssp, RAM_BASE);
        EXPECT_LE(ssp, RAM_BASE + RAM_BYTES);
        EXPECT_EQ(ssp % 2, 0u);
        for (int v = 1; v < VECTOR_COUNT; v++) {
            uint32_t target = rom_long(rom, 4 * v);
            EXPECT_GE(target, VECTOR_TABLE_BYTES) << "vector " << v;
            EXPECT_LT(target, ROM_BYTES) << "vector " << v;
            EXPECT_EQ(target % 2, 0u) << "vector " << v;
        }
        // The two interrupt handlers are real handlers, not the catch-all.
        uint32_t fault = rom_long(rom, 4 * VECTOR_ADDRESS_ERROR);
        EXPECT_NE(rom_long(rom, 4 * VECTOR_LEVEL5), fault);
        EXPECT_NE(rom_long(rom, 4 * VECTOR_LEVEL6), fault);
        EXPECT_NE(rom_long(rom, 4 * VECTOR_LEVEL5), rom_long(rom, 4 * VECTOR_LEVEL6));
    }
}

// The DSP side of the protocol between the two firmware halves.
const int DSP_CYCLES_PER_TICK = 500;   // half the 68000's 1000 cycles per sample
const uint16_t OP_B = 0xF900;
const int DAC_PORT = 1;
const int SIGNAL_PORT = 0;
const int DATA_PORT = 1;
const uint16_t IDLE_PORT_WORD = 0xFFFF;   // what the board answers on other ports

// Stands in for the board and the 68000: answers each signal with the next
// frame's two parameter words (then silence) after a delay, and collects the
// output words tick by tick.
struct ToneHost {
    std::deque<uint16_t> frames;   // half period, amplitude, ...
    int answer_delay_ticks = 1;
    std::deque<uint16_t> data;     // words waiting on IN port 1
    int signal = 0;
    int signal_age = 0;
    int tick = 0;
    std::vector<int> signal_ticks;   // the tick of every signal
    std::vector<uint16_t> dac;

    static uint16_t in(void* user, int port) {
        ToneHost* h = (ToneHost*)user;
        if (port != DATA_PORT || h->data.empty()) return IDLE_PORT_WORD;
        uint16_t w = h->data.front();
        h->data.pop_front();
        return w;
    }
    static void out(void* user, int port, uint16_t word) {
        ToneHost* h = (ToneHost*)user;
        if (port == SIGNAL_PORT) {
            h->signal = 1;
            h->signal_age = 0;
            h->signal_ticks.push_back(h->tick);
        } else if (port == DAC_PORT) {
            h->dac.push_back(word);
        }
    }
    static int bio(void* user) { return ((ToneHost*)user)->signal; }

    void answer() {
        for (int i = 0; i < 2; i++) {
            data.push_back(frames.empty() ? 0 : frames.front());
            if (!frames.empty()) frames.pop_front();
        }
        signal = 0;
    }
};

struct DspRun {
    ToneHost host;
    Dsp dsp;
    std::vector<int> words_per_tick;

    explicit DspRun(const std::vector<uint16_t>& program) {
        dsp_build_tables();
        dsp_init(&dsp, program.data(), (int32_t)program.size(), &host, ToneHost::in, ToneHost::out,
                 ToneHost::bio);
        dsp.held_in_reset = 0;
    }

    // Each tick raises the sample interrupt and gives the DSP its cycles.
    void ticks(int n) {
        for (int t = 0; t < n; t++, host.tick++) {
            size_t before = host.dac.size();
            dsp.int_request = 1;
            for (int budget = DSP_CYCLES_PER_TICK; budget > 0;) budget -= dsp_step(&dsp);
            words_per_tick.push_back((int)(host.dac.size() - before));
            if (host.signal && ++host.signal_age >= host.answer_delay_ticks) host.answer();
        }
    }
};

std::vector<uint16_t> dsp_program(const char* tag) {
    return firmware_read_words(firmware_path(PNX07_FIRMWARE_DIR, tag, "dsp"));
}

TEST(DspImage, SizeAndVectors) {
    for (const char* tag : kTags) {
        SCOPED_TRACE(tag);
        std::vector<uint8_t> bytes = firmware_read_bytes(firmware_path(PNX07_FIRMWARE_DIR, tag, "dsp"));
        ASSERT_EQ(bytes.size() % 2, 0u);
        std::vector<uint16_t> words = dsp_program(tag);
        ASSERT_GE(words.size(), 4u);
        ASSERT_LE(words.size(), (size_t)DSP_PROGRAM_WORDS);
        // Reset (address 0) and the interrupt (address 2) branch into the program.
        for (size_t at : {(size_t)0, (size_t)DSP_INT_VECTOR}) {
            EXPECT_EQ(words[at], OP_B) << "address " << at;
            EXPECT_GT(words[at + 1], DSP_INT_VECTOR + 1);
            EXPECT_LT(words[at + 1], words.size());
        }
    }
}

// Expects `length` words of a square wave from `at` on: `half` words of
// +amplitude, `half` of -amplitude, and so on.
void expect_square(const std::vector<uint16_t>& dac, size_t at, int length, int half, int16_t amplitude) {
    ASSERT_LE(at + length, dac.size());
    for (int k = 0; k < length; k++) {
        int16_t expected = (k / half) % 2 == 0 ? amplitude : (int16_t)-amplitude;
        ASSERT_EQ((int16_t)dac[at + k], expected) << "tick " << at + k;
    }
}

void expect_one_word_per_tick(const DspRun& run) {
    for (size_t t = 0; t < run.words_per_tick.size(); t++) ASSERT_EQ(run.words_per_tick[t], 1) << "tick " << t;
}

size_t first_nonzero(const std::vector<uint16_t>& dac) {
    size_t i = 0;
    while (i < dac.size() && dac[i] == 0) i++;
    return i;
}

TEST(DspProgram, SilenceIsOneZeroWordPerTickAndOneRequestPerFrame) {
    DspRun run(dsp_program("v20"));
    run.ticks(10 * FW_FRAME_SAMPLES);
    expect_one_word_per_tick(run);
    EXPECT_EQ(first_nonzero(run.host.dac), run.host.dac.size());
    // One request at start, then one as each frame starts.
    const std::vector<int>& at = run.host.signal_ticks;
    ASSERT_GE(at.size(), 10u);
    EXPECT_LE(at[0], 1);
    for (size_t i = 2; i < at.size(); i++) EXPECT_EQ(at[i] - at[i - 1], FW_FRAME_SAMPLES) << "signal " << i;
}

TEST(DspProgram, EachFrameIsASquareWaveOfItsParametersAndSilenceBetween) {
    struct Case { int half; int16_t amplitude; };
    const Case cases[] = {{5, 0x2000}, {1, 0x0100}, {37, 0x7FF0}, {67, -0x1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.half);
        DspRun run(dsp_program("v20"));
        run.host.frames = {(uint16_t)c.half, (uint16_t)c.amplitude, 0, 0};
        run.ticks(6 * FW_FRAME_SAMPLES);
        size_t start = first_nonzero(run.host.dac);
        ASSERT_LT(start, run.host.dac.size());
        expect_square(run.host.dac, start, FW_FRAME_SAMPLES, c.half, c.amplitude);
        // The silent frame that follows, and everything after it, is 0.
        for (size_t t = start + FW_FRAME_SAMPLES; t < run.host.dac.size(); t++) ASSERT_EQ(run.host.dac[t], 0) << t;
    }
}

TEST(DspProgram, KeepsPlayingWhileTheHostIsLateAndFollowsFrameByFrame) {
    DspRun run(dsp_program("v18"));
    run.host.answer_delay_ticks = 3 * FW_FRAME_SAMPLES / 2;   // the host answers after 1.5 frames
    run.host.frames = {4, 0x1000, 9, 0x0800};
    run.ticks(8 * FW_FRAME_SAMPLES);
    expect_one_word_per_tick(run);
    size_t start = first_nonzero(run.host.dac);
    ASSERT_LT(start, run.host.dac.size());
    // The first tone lasts until the late second answer arrives; then the second tone plays.
    size_t second = start;
    while (second < run.host.dac.size() && (int16_t)run.host.dac[second] != 0x0800) second++;
    ASSERT_GT(second, start + FW_FRAME_SAMPLES);
    expect_square(run.host.dac, start, (int)(second - start), 4, 0x1000);
    expect_square(run.host.dac, second, 2 * 9, 9, 0x0800);
}

}  // namespace
