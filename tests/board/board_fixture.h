// Test support: 256 KB ROM images built from the assembled test programs,
// small DSP programs, and machine handles that are always destroyed.
#pragma once
#include <stdint.h>
#include <string.h>
#include <memory>
#include <vector>
#include "pnx07.h"

constexpr int32_t TEST_ROM_BYTES = 0x40000;
constexpr uint32_t TEST_RAM_BASE = 0x080000;

inline std::vector<uint8_t> rom_image(const uint8_t* program, size_t size) {
    std::vector<uint8_t> rom(TEST_ROM_BYTES, 0);
    memcpy(rom.data(), program, size);
    return rom;
}
// The ROM image of an assembled test program: ROM_OF(counter) from counter.s.
#define ROM_OF(name) rom_image(name##_rom, sizeof name##_rom)

// DSP programs, as TMS32010 words.
// B 0: a loop that never touches a port.
static const uint16_t DSP_IDLE[] = { 0xF900, 0x0000 };
// LACK 1; SACL 0; loop: ADD 0; B loop: the accumulator counts loop passes
// (3 DSP cycles each).
static const uint16_t DSP_COUNT[] = { 0x7E01, 0x5000, 0x0000, 0xF900, 0x0002 };
constexpr int32_t DSP_COUNT_LOOP_CYCLES = 3;
// LACK 1; SACL 0; loop: ADD 0; SACL 1; OUT 1,PA1; B loop: a rising ramp on the
// DAC, one word per pass (dropped while the DAC FIFO is full).
static const uint16_t DSP_RAMP[] = { 0x7E01, 0x5000, 0x0000, 0x5001, 0x4901, 0xF900, 0x0002 };

struct MachineDeleter {
    void operator()(Machine* machine) const { pnx07_destroy(machine); }
};
using MachinePtr = std::unique_ptr<Machine, MachineDeleter>;

template <size_t N>
inline MachinePtr make_machine(const std::vector<uint8_t>& rom, const uint16_t (&dsp)[N]) {
    return MachinePtr(pnx07_create(rom.data(), (int32_t)rom.size(), dsp, (int32_t)N));
}
inline MachinePtr make_machine(const std::vector<uint8_t>& rom) { return make_machine(rom, DSP_IDLE); }

// Runs a machine for `count` samples and returns them.
inline std::vector<int16_t> run(Machine* machine, int32_t count) {
    std::vector<int16_t> samples((size_t)count);
    pnx07_run_samples(machine, samples.data(), count);
    return samples;
}

// A machine that has already run for `samples` samples.
inline MachinePtr make_run(const std::vector<uint8_t>& rom, int32_t samples) {
    MachinePtr machine = make_machine(rom);
    run(machine.get(), samples);
    return machine;
}

inline uint32_t ram32(Machine* machine, uint32_t offset) {
    uint32_t value = 0;
    pnx07_read_ram32(machine, TEST_RAM_BASE + offset, &value);
    return value;
}
