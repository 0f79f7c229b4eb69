// The test firmware pair as its tests see it: loading the images (the raw
// 68000 ROM, the DSP program as 16-bit little-endian words) and what the pair
// does with host text, in samples of the board's 10000 per second.
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// These mirror the constants of pnx07_rom.s and pnx07_dsp.s.
// Each text byte: TONE_FRAMES frames of a square wave at +-TONE_AMP whose half
// period is HALF_BASE + (byte AND HALF_MASK) samples, then one silent frame.
const int FW_FRAME_SAMPLES = 80;
const int FW_TONE_SAMPLES = 5 * FW_FRAME_SAMPLES;
const int16_t FW_TONE_AMP = 0x2000;
const int FW_HALF_BASE = 4;
const int FW_HALF_MASK = 0x3F;
// The 68000's timer counts at FW_TIMER_HZ in the first long word of RAM.
const uint32_t FW_TICKS_ADDRESS = 0x080000;
const int FW_TIMER_HZ = 100;

inline std::vector<uint8_t> firmware_read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An odd trailing byte is not a word and is left out.
inline std::vector<uint16_t> firmware_read_words(const std::string& path) {
    std::vector<uint8_t> bytes = firmware_read_bytes(path);
    std::vector<uint16_t> words(bytes.size() / 2);
    for (size_t i = 0; i < words.size(); i++) words[i] = (uint16_t)(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return words;
}

// tag is a firmware tag ("v20", "v18"), kind "rom" or "dsp".
inline std::string firmware_path(const std::string& folder, const std::string& tag, const std::string& kind) {
    return folder + "/pnx07_" + tag + "." + kind;
}
