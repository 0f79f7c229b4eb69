// A tiny firmware pair for the fuzz targets: the 68000 releases the DSP and
// sleeps, taking every interrupt with an RTE; the DSP writes to its sample port
// in a loop.
#pragma once
#include <stdint.h>
#include <vector>

enum { FUZZ_ROM_BYTES = 0x40000 };

inline void fuzz_put16(std::vector<uint8_t>& rom, uint32_t at, uint16_t word) {
    rom[at] = (uint8_t)(word >> 8);
    rom[at + 1] = (uint8_t)word;
}

inline void fuzz_put32(std::vector<uint8_t>& rom, uint32_t at, uint32_t value) {
    fuzz_put16(rom, at, (uint16_t)(value >> 16));
    fuzz_put16(rom, at + 2, (uint16_t)value);
}

inline std::vector<uint8_t> fuzz_rom_image() {
    std::vector<uint8_t> rom(FUZZ_ROM_BYTES, 0);
    const uint32_t start = 0x400, handler = 0x440;
    fuzz_put32(rom, 0, 0x094000);  // supervisor stack at the top of RAM
    fuzz_put32(rom, 4, start);
    for (uint32_t vector = 2; vector < 64; vector++) fuzz_put32(rom, vector * 4, handler);
    const uint16_t program[] = {
        0x33FC, 0x0040, 0x0009, 0xC000,  // move.w #$40,$09C000: release the DSP, signal interrupt on
        0x4E72, 0x2000,                  // stop #$2000
        0x60FA,                          // bra.s back to the stop
    };
    for (uint32_t i = 0; i < sizeof program / sizeof program[0]; i++) fuzz_put16(rom, start + 2 * i, program[i]);
    const uint16_t rte[] = {
        0x33FC, 0x0042, 0x0009, 0xC000,  // move.w #$42,$09C000: acknowledge the DSP signal
        0x4E73,                          // rte
    };
    for (uint32_t i = 0; i < sizeof rte / sizeof rte[0]; i++) fuzz_put16(rom, handler + 2 * i, rte[i]);
    return rom;
}

inline std::vector<uint16_t> fuzz_dsp_image() {
    return {
        0x4901,  // out 1,1: data word 1 to the sample port
        0x4800,  // out 0,0: signal the 68000
        0xF900,  // b 0
        0x0000,
    };
}
