// The bus's fast paths: ROM and RAM accesses decoded inline, so that they can
// inline into the 68000; every other window goes to the *_io functions of bus.cpp.
#pragma once
#include "board.h"

inline uint8_t bus_read8(Machine* machine, uint32_t address) {
    if (address < ROM_BYTES) return machine->rom[address];
    if (address - RAM_BASE < RAM_BYTES) return machine->ram[address - RAM_BASE];
    return bus_read8_io(machine, address);
}

inline void bus_write8(Machine* machine, uint32_t address, uint8_t byte) {
    if (address - RAM_BASE < RAM_BYTES)
        machine->ram[address - RAM_BASE] = byte;
    else if (address >= ROM_BYTES)
        bus_write8_io(machine, address, byte);
}

// Word accesses come at even addresses; the bounds keep both bytes of an odd
// one inside its window too, so nothing outside the record is ever reached.
inline uint16_t bus_read16(uint32_t address) {
    Machine* machine = current_machine;
    if (address < ROM_BYTES - 1) return (uint16_t)(machine->rom[address] << 8 | machine->rom[address + 1]);
    uint32_t ram_offset = address - RAM_BASE;
    if (ram_offset < RAM_BYTES - 1) return (uint16_t)(machine->ram[ram_offset] << 8 | machine->ram[ram_offset + 1]);
    return bus_read16_io(machine, address);
}

inline void bus_write16(uint32_t address, uint16_t word) {
    Machine* machine = current_machine;
    uint32_t ram_offset = address - RAM_BASE;
    if (ram_offset < RAM_BYTES - 1) {
        machine->ram[ram_offset] = (uint8_t)(word >> 8);
        machine->ram[ram_offset + 1] = (uint8_t)word;
    } else if (address >= ROM_BYTES - 1) {
        bus_write16_io(machine, address, word);
    }
}
