// The memory map: byte and word accesses in every window, unmapped counting,
// the setup window and LED register, the DUART byte pairs, the 68000's six
// memory functions, and the map as a 68000 program sees it.
#include <gtest/gtest.h>
#include "board.h"
#include "board_fixture.h"
#include "m68k.h"
#include "double_fault_rom.h"
#include "map_probe_rom.h"
#include "stop_loop_rom.h"

namespace {

// The fixture builds a machine whose ROM and RAM carry marker bytes at their edges, so that a read
// at a window's limit proves which byte was reached. Its tests either pass the machine to the bus
// functions or call the 68000's memory functions, which find it through current_machine. They
// compare returned values, device state and the count of unmapped accesses. The last two tests use
// no fixture: they run assembled programs and inspect what these left in RAM, the LED and the
// counters.
class Bus : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<uint8_t> rom = ROM_OF(stop_loop);
        // The image is zero-filled behind the program, so a nonzero last byte shows that address
        // 0x03FFFF reads the true end of the ROM.
        rom[ROM_BYTES - 1] = 0xA5;
        machine = make_machine(rom);
        // A plain alias for the tests; the smart pointer keeps ownership and destroys the machine.
        m = machine.get();
        m->ram[0] = 0x11;
        m->ram[1] = 0x12;
        m->ram[RAM_BYTES - 2] = 0x21;
        m->ram[RAM_BYTES - 1] = 0x22;
        // Gives the host port a value with two different bytes, so reads at 0x09C004 and 0x09C005
        // show the byte order: 0x41, then 0x00.
        m->host_int_control = 0x4100;
    }
    MachinePtr machine;
    Machine* m = nullptr;
};

TEST_F(Bus, ByteReadsInEveryWindow) {
    struct Case {
        uint32_t address;
        uint8_t expected;
        int32_t unmapped;
    } cases[] = {
        { 0x000000, 0x00, 0 }, { 0x000001, 0x09, 0 }, { 0x03FFFF, 0xA5, 0 },
        { 0x040000, 0xFF, 1 }, { 0x07FFFF, 0xFF, 1 },
        { 0x080000, 0x11, 0 }, { 0x093FFF, 0x22, 0 },
        { 0x094000, 0x05, 0 }, { 0x094001, 0xFF, 0 }, { 0x094010, 0x06, 0 }, { 0x0941FE, 0x0B, 0 },
        { 0x094200, 0xFF, 0 }, { 0x0943FF, 0xFF, 0 }, { 0x094400, 0xFF, 1 },
        { 0x098020, 0xFF, 1 },
        { 0x09C000, 0x00, 0 }, { 0x09C001, 0x00, 0 }, { 0x09C002, 0xFF, 0 }, { 0x09C003, 0xFF, 0 },
        { 0x09C004, 0x41, 0 }, { 0x09C005, 0x00, 0 }, { 0x09C006, 0x00, 0 }, { 0x09C007, 0x00, 0 },
        { 0x09C008, 0xFF, 1 }, { 0xFFFFFF, 0xFF, 1 },
    };
    for (const Case& c : cases) {
        // The counter accumulates over the whole table, so each case checks only its own increase.
        int32_t before = m->unmapped_accesses;
        EXPECT_EQ(bus_read8(m, c.address), c.expected) << std::hex << c.address;
        EXPECT_EQ(m->unmapped_accesses - before, c.unmapped) << std::hex << c.address;
    }
}

TEST_F(Bus, ByteWritesInEveryWindow) {
    // Kept to show that a write to ROM changes nothing; the zero count below shows that it is not
    // counted as unmapped either.
    uint8_t rom_before = m->rom[0x100];
    bus_write8(m, 0x000100, 0x55);
    bus_write8(m, 0x080005, 0x66);
    bus_write8(m, 0x094004, 0x77);      // setup byte 2
    bus_write8(m, 0x094005, 0x88);      // LED register
    bus_write8(m, 0x094201, 0x99);      // upper half: ignored
    bus_write8(m, 0x09C000, 0x01);      // host port by bytes: ignored
    bus_write8(m, 0x09C002, 0x01);
    EXPECT_EQ(m->unmapped_accesses, 0);
    EXPECT_EQ(m->rom[0x100], rom_before);
    EXPECT_EQ(m->ram[5], 0x66);
    // Even addresses in the lower half select setup bytes by half the offset: 0x094004 is byte 2.
    // The odd address beside it reaches the LED register.
    EXPECT_EQ(m->setup_memory[2], 0x77);
    EXPECT_EQ(m->led_register, 0x88);
    // These three checks show that the byte writes to the host port had no effect: control is
    // still 0, nothing was queued for the DSP and it remains in reset.
    EXPECT_EQ(m->host_control, 0);
    EXPECT_EQ(m->dsp_in_fifo.count, 0);
    EXPECT_EQ(m->dsp.held_in_reset, 1);
    bus_write8(m, 0x040000, 0x01);
    bus_write8(m, 0x0A0000, 0x01);
    EXPECT_EQ(m->unmapped_accesses, 2);
}

TEST_F(Bus, WordAndLongReads) {
    struct Case {
        uint32_t address;
        uint32_t expected;
        int32_t unmapped;
        bool is_long;
    } cases[] = {
        { 0x000000, 0x0009, 0, false },
        { 0x000000, 0x00094000, 0, true },
        { 0x080000, 0x1112, 0, false },
        { 0x093FFE, 0x2122, 0, false },
        { 0x094000, 0x05FF, 0, false },
        { 0x094200, 0xFFFF, 0, false },
        { 0x040000, 0xFFFF, 2, false },
        { 0x040000, 0xFFFFFFFF, 4, true },
        { 0x09C004, 0x4100, 0, false },
        { 0x09C002, 0xFFFF, 0, false },
        // Odd addresses never come from the 68000; both bytes still stay in the record.
        { 0x03FFFF, 0xA5FF, 1, false },
        { 0x093FFF, 0x2205, 0, false },
    };
    for (const Case& c : cases) {
        int32_t before = m->unmapped_accesses;
        uint32_t value = c.is_long ? m68k_read_memory_32(c.address) : m68k_read_memory_16(c.address);
        EXPECT_EQ(value, c.expected) << std::hex << c.address;
        // Unmapped accesses are counted in bytes, so a word outside the map adds 2 and a long adds
        // 4. A word at 0x03FFFF adds 1, as only its second byte leaves the ROM.
        EXPECT_EQ(m->unmapped_accesses - before, c.unmapped) << std::hex << c.address;
    }
}

TEST_F(Bus, WordAndLongWrites) {
    m68k_write_memory_16(0x094002, 0x1234);
    // One word write splits over two devices: the high byte goes to setup byte 1 and the low byte
    // to the LED register.
    EXPECT_EQ(m->setup_memory[1], 0x12);
    EXPECT_EQ(m->led_register, 0x34);
    m68k_write_memory_32(0x080010, 0xA1B2C3D4);
    EXPECT_EQ(ram32(m, 0x10), 0xA1B2C3D4u);
    m68k_write_memory_16(0x000000, 0xFFFF);
    EXPECT_EQ(m->rom[0], 0x00);
    EXPECT_EQ(m->unmapped_accesses, 0);
    m68k_write_memory_16(0x040000, 0xFFFF);
    EXPECT_EQ(m->unmapped_accesses, 2);
    m68k_write_memory_32(0x040000, 0xFFFFFFFF);
    // The long write adds 4 to the 2 already counted for the word.
    EXPECT_EQ(m->unmapped_accesses, 6);
}

TEST_F(Bus, AddressesAreReducedTo24Bits) {
    // The top byte is dropped, so 0xFF080000 is the first RAM byte at 0x080000.
    EXPECT_EQ(m68k_read_memory_8(0xFF080000), 0x11u);
    m68k_write_memory_8(0x01080002, 0x5A);
    EXPECT_EQ(m->ram[2], 0x5A);
    // A long read at the top of the address space wraps its second word to 0.
    EXPECT_EQ(m68k_read_memory_32(0xFFFFFE), 0xFFFF0009u);
}

TEST_F(Bus, NoCurrentMachineReadsZeroAndDropsWrites) {
    Machine* saved = current_machine;
    current_machine = nullptr;
    EXPECT_EQ(m68k_read_memory_8(0x080000), 0u);
    EXPECT_EQ(m68k_read_memory_16(0x080000), 0u);
    EXPECT_EQ(m68k_read_memory_32(0x080000), 0u);
    m68k_write_memory_8(0x080000, 1);
    m68k_write_memory_16(0x080000, 1);
    m68k_write_memory_32(0x080000, 1);
    // The global is put back before the RAM checks and before the fixture destroys the machine.
    // The EXPECT checks above do not end the test on failure, so this line is still reached.
    current_machine = saved;
    EXPECT_EQ(m->ram[0], 0x11);
    EXPECT_EQ(m->ram[1], 0x12);
}

// Both bytes of a word reach one DUART register: reads take the odd address
// first, writes the even address first.
TEST_F(Bus, DuartWordAccessesHitTheRegisterTwice) {
    // Two bytes are queued because one word read takes two from the FIFO.
    duart_receive(&m->duart, DUART_CHANNEL_B, 0x41);
    duart_receive(&m->duart, DUART_CHANNEL_B, 0x42);
    // The odd address is read first and gets 0x41 as the low byte; the even one then gets 0x42 as
    // the high byte.
    EXPECT_EQ(m68k_read_memory_16(DUART_BASE + DUART_REG_RHRB_THRB), 0x4241u);
    EXPECT_EQ(m->duart.channel[DUART_CHANNEL_B].rx_fifo.count, 0);
    m68k_write_memory_16(DUART_BASE + DUART_REG_RHRB_THRB, 0x4344);
    uint8_t sent[4];
    // ASSERT stops the test here if fewer bytes arrived, since the array is not initialised and
    // the next lines would read it.
    ASSERT_EQ(pnx07_read_host_tx(m, sent, sizeof sent), 2);
    EXPECT_EQ(sent[0], 0x43);
    EXPECT_EQ(sent[1], 0x44);
    // Either byte lane alone reaches the register too.
    duart_receive(&m->duart, DUART_CHANNEL_B, 0x51);
    duart_receive(&m->duart, DUART_CHANNEL_B, 0x52);
    // Each byte read takes one entry, so the even address gets the first byte and the odd address
    // the second.
    EXPECT_EQ(bus_read8(m, DUART_BASE + DUART_REG_RHRB_THRB), 0x51);
    EXPECT_EQ(bus_read8(m, DUART_BASE + DUART_REG_RHRB_THRB + 1), 0x52);
    EXPECT_EQ(m->unmapped_accesses, 0);
}

TEST(BusFromThe68000, ProbeProgramSeesTheMap) {
    MachinePtr machine = make_machine(ROM_OF(map_probe));
    run(machine.get(), 2);
    EXPECT_EQ(ram32(machine.get(), 0x10) >> 16, 0x05FFu);
    // The shift binds tighter than the mask, so this picks bits 8-15 of the long, which is the
    // third byte in 68000 order.
    EXPECT_EQ(ram32(machine.get(), 0x10) >> 8 & 0xFF, 0x12u);
    EXPECT_EQ(ram32(machine.get(), 0x14), 0xFFFFFFFFu);
    EXPECT_EQ(ram32(machine.get(), 0x18) >> 16, 0x0000u);
    EXPECT_EQ(pnx07_get_led(machine.get()), 0x34);
    EXPECT_EQ(pnx07_unmapped_accesses(machine.get()), 4);
}

// The fault's stack push faults again; the 68000 halts after one byte read of
// 0xFFFF01, which is outside the map.
TEST(BusFromThe68000, DoubleAddressErrorHaltsAfterOneUnmappedRead) {
    MachinePtr machine = make_machine(ROM_OF(double_fault));
    run(machine.get(), 5);
    EXPECT_EQ(pnx07_unmapped_accesses(machine.get()), 1);
    // The program counter is saved to show that the second run executes nothing: neither it nor
    // the unmapped count may move.
    unsigned int pc = m68k_get_reg(nullptr, M68K_REG_PC);
    run(machine.get(), 5);
    EXPECT_EQ(pnx07_unmapped_accesses(machine.get()), 1);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_PC), pc);
    // The board's time goes on while the processor is halted: two runs of 5 samples give 10 DAC
    // ticks.
    EXPECT_EQ(pnx07_dac_ticks(machine.get()), 10);
}

}  // namespace
