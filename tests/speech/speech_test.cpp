// The board speaking, end to end: the test firmware pair on the core library,
// fed text as a host would until the board is idle and its output quiet.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pnx07.h"
#include "test_firmware.h"

namespace {

const int SAMPLE_RATE = 10000;
const int BLOCK_SAMPLES = 160;
const int QUIET_SAMPLES = 1000;          // longer than any pause within speech
const size_t MAX_SAMPLES = 60 * SAMPLE_RATE;
const int LED_MASK = 0xFF;
const int BURST_SLACK = 2;               // samples per byte: a frame may start a tick late or early
const double TICK_SLACK = 2.0;           // timer interrupts: boot time and the last partial period

class Board {
public:
    explicit Board(const std::string& tag) {
        std::vector<uint8_t> rom = firmware_read_bytes(firmware_path(PNX07_FIRMWARE_DIR, tag, "rom"));
        std::vector<uint16_t> dsp = firmware_read_words(firmware_path(PNX07_FIRMWARE_DIR, tag, "dsp"));
        machine = pnx07_create(rom.data(), (int32_t)rom.size(), dsp.data(), (int32_t)dsp.size());
    }
    ~Board() { pnx07_destroy(machine); }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;
    Machine* machine = nullptr;
};

struct Speech {
    std::vector<int16_t> audio;
    std::string echo;
    bool finished = false;
};

// Offers the text (again, as far as the host ring refused it) and runs the
// board block by block until it is idle and has been quiet for QUIET_SAMPLES.
Speech speak(Machine* m, const std::string& text) {
    Speech s;
    size_t fed = 0;
    int quiet = 0;
    int16_t block[BLOCK_SAMPLES];
    uint8_t tx[256];
    while (s.audio.size() < MAX_SAMPLES) {
        if (fed < text.size())
            fed += pnx07_feed_text(m, (const uint8_t*)text.data() + fed, (int32_t)(text.size() - fed));
        if (pnx07_run_samples(m, block, BLOCK_SAMPLES) != BLOCK_SAMPLES) break;
        for (int16_t v : block) {
            s.audio.push_back(v);
            quiet = v == 0 ? quiet + 1 : 0;
        }
        for (int n; (n = pnx07_read_host_tx(m, tx, (int32_t)sizeof tx)) > 0;) s.echo.append((const char*)tx, n);
        if (fed == text.size() && pnx07_is_idle(m) && quiet >= QUIET_SAMPLES) {
            s.finished = true;
            break;
        }
    }
    return s;
}

int nonzero_samples(const std::vector<int16_t>& audio) {
    int n = 0;
    for (int16_t v : audio) n += v != 0;
    return n;
}

uint32_t timer_ticks(Machine* m) {
    uint32_t ticks = 0;
    EXPECT_EQ(pnx07_read_ram32(m, FW_TICKS_ADDRESS, &ticks), 1);
    return ticks;
}

// Nothing went wrong on the board: every access hit the memory map and the
// DAC never ran dry while the DSP was running.
void expect_clean_board(Machine* m) {
    EXPECT_EQ(pnx07_unmapped_accesses(m), 0);
    EXPECT_EQ(pnx07_outfifo_underruns(m), 0);
    EXPECT_EQ(pnx07_dsp_active(m), 1);
}

class BoardSpeaking : public ::testing::TestWithParam<const char*> {};

TEST_P(BoardSpeaking, StaysSilentWithoutTextWhileItsTimerRuns) {
    Board board(GetParam());
    ASSERT_NE(board.machine, nullptr);
    Speech s = speak(board.machine, "");
    ASSERT_TRUE(s.finished);
    EXPECT_EQ(nonzero_samples(s.audio), 0);
    EXPECT_TRUE(s.echo.empty());
    EXPECT_EQ(pnx07_get_led(board.machine), 0);
    expect_clean_board(board.machine);
    double expected_ticks = pnx07_time_seconds(board.machine) * FW_TIMER_HZ;
    EXPECT_NEAR((double)timer_ticks(board.machine), expected_ticks, TICK_SLACK);
}

TEST_P(BoardSpeaking, EveryByteBecomesAToneBurstAndIsEchoed) {
    std::string long_text;
    for (int i = 0; i < 100; i++) long_text += (char)('a' + i % 26);   // more than the firmware queues at once
    const std::string texts[] = {"A", "Hi", "Hello, board!", long_text};
    int previous = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Board board(GetParam());
        ASSERT_NE(board.machine, nullptr);
        Speech s = speak(board.machine, text);
        ASSERT_TRUE(s.finished);
        int sounding = nonzero_samples(s.audio);
        int n = (int)text.size();
        EXPECT_GE(sounding, n * (FW_TONE_SAMPLES - BURST_SLACK));
        EXPECT_LE(sounding, n * (FW_TONE_SAMPLES + BURST_SLACK));
        EXPECT_GT(sounding, previous);
        previous = sounding;
        EXPECT_EQ(s.echo, text);
        EXPECT_EQ(pnx07_get_led(board.machine), n & LED_MASK);
        expect_clean_board(board.machine);
    }
}

TEST_P(BoardSpeaking, PitchAndLevelComeFromTheByte) {
    for (char byte : {'A', 'z', ' ', '~'}) {
        SCOPED_TRACE(byte);
        Board board(GetParam());
        ASSERT_NE(board.machine, nullptr);
        Speech s = speak(board.machine, std::string(1, byte));
        ASSERT_TRUE(s.finished);
        size_t start = 0;
        while (start < s.audio.size() && s.audio[start] == 0) start++;
        ASSERT_LT(start, s.audio.size());
        size_t run = 0;
        while (start + run < s.audio.size() && s.audio[start + run] == FW_TONE_AMP) run++;
        EXPECT_EQ((int)run, FW_HALF_BASE + (byte & FW_HALF_MASK));
        EXPECT_EQ(s.audio[start + run], -FW_TONE_AMP);
        expect_clean_board(board.machine);
    }
}

// RAM and the DSP's data memory survive a board reset; the firmware starts
// afresh all the same.
TEST_P(BoardSpeaking, SpeaksAfreshAfterAReset) {
    Board board(GetParam());
    ASSERT_NE(board.machine, nullptr);
    ASSERT_TRUE(speak(board.machine, "first").finished);
    pnx07_reset(board.machine);
    EXPECT_EQ(pnx07_get_led(board.machine), 0);
    Speech s = speak(board.machine, "Yo");
    ASSERT_TRUE(s.finished);
    EXPECT_EQ(s.echo, "Yo");
    EXPECT_EQ(nonzero_samples(s.audio), 2 * FW_TONE_SAMPLES);
    EXPECT_EQ(pnx07_get_led(board.machine), 2);
    EXPECT_NEAR((double)timer_ticks(board.machine), pnx07_time_seconds(board.machine) * FW_TIMER_HZ, TICK_SLACK);
    expect_clean_board(board.machine);
}

INSTANTIATE_TEST_SUITE_P(FirmwareTags, BoardSpeaking, ::testing::Values("v20", "v18"));

}  // namespace
