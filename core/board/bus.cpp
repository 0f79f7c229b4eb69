// The 68000's memory map beyond ROM and RAM (the setup window with the LED
// register, the DUART, the host port, unmapped addresses), and the six memory
// functions the 68000 calls. ROM and RAM are decoded inline in bus.h.
#include "board.h"
#include "m68k.h"

uint8_t bus_read8_io(Machine* machine, uint32_t address) {
    if (address - SETUP_BASE < SETUP_WINDOW_BYTES) {
        uint32_t offset = address - SETUP_BASE;
        if (offset < SETUP_READABLE_BYTES && (address & 1) == 0) return machine->setup_memory[offset / 2];
        return OPEN_BUS_BYTE;
    }
    if (address - DUART_BASE < DUART_WINDOW_BYTES) return duart_read(&machine->duart, address & DUART_REG_MASK);
    if (address - HOSTPORT_BASE < HOSTPORT_WINDOW_BYTES) {
        uint16_t word = hostport_read(machine, (address - HOSTPORT_BASE) & HP_REG_MASK);
        return (address & 1) ? (uint8_t)(word & 0xFF) : (uint8_t)(word >> 8);
    }
    counter_increment(machine->unmapped_accesses);
    return OPEN_BUS_BYTE;
}

void bus_write8_io(Machine* machine, uint32_t address, uint8_t byte) {
    if (address - SETUP_BASE < SETUP_WINDOW_BYTES) {
        uint32_t offset = address - SETUP_BASE;
        if (offset >= SETUP_READABLE_BYTES) return;
        if (address & 1)
            machine->led_register = byte;
        else
            machine->setup_memory[offset / 2] = byte;
        return;
    }
    if (address - DUART_BASE < DUART_WINDOW_BYTES) {
        duart_write(&machine->duart, address & DUART_REG_MASK, byte);
        return;
    }
    if (address - HOSTPORT_BASE < HOSTPORT_WINDOW_BYTES) return;
    counter_increment(machine->unmapped_accesses);
}

uint16_t bus_read16_io(Machine* machine, uint32_t address) {
    if (address - HOSTPORT_BASE < HOSTPORT_WINDOW_BYTES) return hostport_read(machine, address - HOSTPORT_BASE);
    // Everywhere else a word is two byte reads, the odd address first: in the
    // DUART window both reach one register, so its read side effect happens twice.
    uint8_t low = bus_read8(machine, (address + 1) & ADDRESS_MASK);
    uint8_t high = bus_read8(machine, address);
    return (uint16_t)(high << 8 | low);
}

void bus_write16_io(Machine* machine, uint32_t address, uint16_t word) {
    if (address - HOSTPORT_BASE < HOSTPORT_WINDOW_BYTES) {
        switch (address - HOSTPORT_BASE) {
        case HP_REG_CONTROL: hostport_write_control(machine, word); break;
        case HP_REG_DATA: word_fifo_push(machine->dsp_in_fifo, word); break;
        case HP_REG_INT_CONTROL: hostport_write_int_control(machine, word); break;
        default: break;   // HP_REG_UNUSED
        }
        return;
    }
    // Two byte writes, the even address first (high byte, then low byte).
    bus_write8(machine, address, (uint8_t)(word >> 8));
    bus_write8(machine, (address + 1) & ADDRESS_MASK, (uint8_t)word);
}

extern "C" unsigned int m68k_read_memory_8(unsigned int address) {
    if (current_machine == nullptr) return 0;
    return bus_read8(current_machine, address & ADDRESS_MASK);
}

extern "C" unsigned int m68k_read_memory_16(unsigned int address) {
    if (current_machine == nullptr) return 0;
    return bus_read16(address & ADDRESS_MASK);
}

// A long access is two word accesses, the high word first.
extern "C" unsigned int m68k_read_memory_32(unsigned int address) {
    if (current_machine == nullptr) return 0;
    uint32_t a = address & ADDRESS_MASK;
    uint32_t high = bus_read16(a);
    return high << 16 | bus_read16((a + 2) & ADDRESS_MASK);
}

extern "C" void m68k_write_memory_8(unsigned int address, unsigned int value) {
    if (current_machine == nullptr) return;
    bus_write8(current_machine, address & ADDRESS_MASK, (uint8_t)(value & 0xFF));
}

extern "C" void m68k_write_memory_16(unsigned int address, unsigned int value) {
    if (current_machine == nullptr) return;
    bus_write16(address & ADDRESS_MASK, (uint16_t)(value & 0xFFFF));
}

extern "C" void m68k_write_memory_32(unsigned int address, unsigned int value) {
    if (current_machine == nullptr) return;
    uint32_t a = address & ADDRESS_MASK;
    bus_write16(a, (uint16_t)(value >> 16));
    bus_write16((a + 2) & ADDRESS_MASK, (uint16_t)(value & 0xFFFF));
}
