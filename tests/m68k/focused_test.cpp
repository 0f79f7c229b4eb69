// Focused tests of what the single-instruction vectors leave out: reset and
// its 40-cycle first slice, interrupts, STOP, trace, context copies and the
// double-fault halt.
#include <gtest/gtest.h>
#include <string.h>

#include <initializer_list>
#include <vector>

#include "m68k.h"

namespace {

// Drives the 68000 core through its calls and memory callbacks, against a flat 16 MB array that
// serves as the bus. The fixture writes vectors, a stack and a counting handler, resets the CPU
// and spends the reset time, so a test begins at CODE with no interrupt pending. The tests then
// place opcodes, run short slices with m68k_execute and look at registers, the stacked frame or
// the log of byte reads. CPU, memory and log are global state, so the order of the fixture's steps
// matters and tests cannot share the process on parallel threads.
constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;
constexpr uint32_t STACK_TOP = 0x1000;
constexpr uint32_t CODE = 0x400;
constexpr uint32_t HANDLER = 0x600;
constexpr uint32_t HALT_PROBE = 0xFFFF01;

constexpr uint16_t OP_NOP = 0x4E71, OP_RTE = 0x4E73, OP_STOP = 0x4E72, OP_MOVE_TO_SR = 0x46FC;
// The branch displacement 0xFC is -4, counted from the word after the opcode, so the branch lands
// two bytes before itself, on the one-word instruction in front of it.
constexpr uint16_t OP_ADDQ_L_1_D1 = 0x5281, OP_ADDQ_L_1_D7 = 0x5287, OP_BRA_BACK_2 = 0x60FC;
constexpr uint16_t OP_MOVEQ_9_D6 = 0x7C09, OP_MOVE_W_A0_D0 = 0x3010, OP_MOVEQ_1_D0 = 0x7001;

std::vector<uint8_t> memory(ADDRESS_MASK + 1);
// Filled by the 8-bit read callback alone. Word and long reads, opcode fetches among them, bypass
// it, which lets a test single out a byte probe.
std::vector<uint32_t> byte_reads;

// A device register: a word written here raises the interrupt level it holds,
// from inside the bus callback, as the board's devices do.
constexpr uint32_t IRQ_REGISTER = 0xF00000;

}  // namespace

extern "C" {
unsigned int m68k_read_memory_8(unsigned int a) {
    byte_reads.push_back(a & ADDRESS_MASK);
    return memory[a & ADDRESS_MASK];
}
unsigned int m68k_read_memory_16(unsigned int a) {
    return (memory[a & ADDRESS_MASK] << 8) | memory[(a + 1) & ADDRESS_MASK];
}
unsigned int m68k_read_memory_32(unsigned int a) {
    return (m68k_read_memory_16(a) << 16) | m68k_read_memory_16(a + 2);
}
void m68k_write_memory_8(unsigned int a, unsigned int v) { memory[a & ADDRESS_MASK] = (uint8_t)v; }
void m68k_write_memory_16(unsigned int a, unsigned int v) {
    // The register is not backed by memory: the low three bits of the word go to the core as the
    // interrupt level and the array stays as it was.
    if ((a & ADDRESS_MASK) == IRQ_REGISTER) {
        m68k_set_irq(v & 7);
        return;
    }
    memory[a & ADDRESS_MASK] = (uint8_t)(v >> 8);
    memory[(a + 1) & ADDRESS_MASK] = (uint8_t)v;
}
// Goes through the word callback, high half first, so a long write also reaches the interrupt
// register if either half hits its address.
void m68k_write_memory_32(unsigned int a, unsigned int v) {
    m68k_write_memory_16(a, v >> 16);
    m68k_write_memory_16(a + 2, v & 0xFFFF);
}
}

namespace {

void put32(uint32_t a, uint32_t v) { m68k_write_memory_32(a, v); }
uint32_t get16(uint32_t a) { return m68k_read_memory_16(a); }
uint32_t get32(uint32_t a) { return m68k_read_memory_32(a); }
void put_code(uint32_t a, std::initializer_list<uint16_t> words) {
    for (uint16_t w : words) { m68k_write_memory_16(a, w); a += 2; }
}
uint32_t reg(m68k_register_t r) { return m68k_get_reg(nullptr, r); }

// Autovectors follow vector 24, four bytes apiece: level 5 is vector 29, at address 0x74.
constexpr uint32_t autovector_address(unsigned level) { return (24 + level) * 4; }

// A CPU reset onto CODE with a stack at STACK_TOP, every autovector and the
// trace vector pointing at HANDLER, and the reset time already spent.
class M68kFocused : public ::testing::Test {
protected:
    void SetUp() override {
        std::fill(memory.begin(), memory.end(), 0);
        // The stack and start address must be in memory before m68k_pulse_reset, which loads SP
        // from address 0 and PC from address 4.
        put32(0, STACK_TOP);
        put32(4, CODE);
        for (unsigned level = 1; level <= 7; level++) put32(autovector_address(level), HANDLER);
        put32(9 * 4, HANDLER);  // trace
        // The handler adds 1 to D7 and returns, so D7 counts how often an exception was taken
        // through HANDLER.
        put_code(HANDLER, {OP_ADDQ_L_1_D7, OP_RTE});
        m68k_init();
        m68k_set_cpu_type(M68K_CPU_TYPE_68000);
        m68k_set_irq(0);
        m68k_pulse_reset();
        // Reset leaves the data registers alone, so values from the previous test would upset the
        // counts in D1 and D7.
        for (int i = 0; i < 8; i++) m68k_set_reg((m68k_register_t)(M68K_REG_D0 + i), 0);
        ASSERT_EQ(m68k_execute(40), 40);
        byte_reads.clear();
    }
};

TEST_F(M68kFocused, ResetLoadsVectorsAndFirstSliceRunsNothing) {
    put32(0, 0x00002000);
    put32(4, 0x00000800);
    put_code(0x800, {OP_MOVEQ_1_D0, OP_NOP});
    m68k_set_reg(M68K_REG_D3, 0x12345678);
    m68k_set_reg(M68K_REG_A2, 0x9ABCDEF0);
    m68k_set_reg(M68K_REG_SR, 0x001F);  // user mode, all flags
    m68k_set_reg(M68K_REG_USP, 0x4444);
    m68k_pulse_reset();
    EXPECT_EQ(reg(M68K_REG_SR), 0x271Fu);  // supervisor, mask 7, flags kept
    EXPECT_EQ(reg(M68K_REG_SP), 0x2000u);
    EXPECT_EQ(reg(M68K_REG_PC), 0x800u);
    EXPECT_EQ(reg(M68K_REG_D3), 0x12345678u);
    EXPECT_EQ(reg(M68K_REG_A2), 0x9ABCDEF0u);
    EXPECT_EQ(reg(M68K_REG_USP), 0x4444u);

    // The 40 cycles of reset are charged whole even though 32 were asked for, so a slice can
    // return more than its request.
    EXPECT_EQ(m68k_execute(32), 40);
    EXPECT_EQ(reg(M68K_REG_PC), 0x800u) << "the reset time runs no instruction";
    EXPECT_EQ(m68k_execute(4), 4);
    EXPECT_EQ(reg(M68K_REG_D0), 1u);
}

TEST_F(M68kFocused, ResetTimeCountsInsideALongerFirstSlice) {
    put_code(CODE, {OP_MOVEQ_1_D0, OP_NOP, OP_NOP});
    m68k_pulse_reset();
    EXPECT_EQ(m68k_execute(44), 44);  // 40 of reset, then MOVEQ's 4
    EXPECT_EQ(reg(M68K_REG_D0), 1u);
    EXPECT_EQ(reg(M68K_REG_PC), CODE + 2);
}

// Lowers the mask with MOVE #sr,SR and then spins in ADDQ/BRA.
void run_with_mask(uint16_t sr) {
    // MOVE to SR takes two words, so the loop is the ADDQ at CODE + 4 and the branch at CODE + 6.
    // D1 therefore counts turns of the main loop while D7 counts handler entries.
    put_code(CODE, {OP_MOVE_TO_SR, sr, OP_ADDQ_L_1_D1, OP_BRA_BACK_2});
    ASSERT_GT(m68k_execute(20), 0);
}

TEST_F(M68kFocused, InterruptAtOrBelowTheMaskWaits) {
    run_with_mask(0x2300);
    // With SR 0x2300 the mask is 3, and an interrupt needs a level above the mask. Level 3 is the
    // boundary case.
    for (unsigned level : {1u, 2u, 3u}) {
        m68k_set_irq(level);
        m68k_execute(100);
        EXPECT_EQ(reg(M68K_REG_D7), 0u) << "level " << level;
    }
}

TEST_F(M68kFocused, InterruptAboveTheMaskTakesItsAutovector) {
    run_with_mask(0x2300);
    uint32_t sp = reg(M68K_REG_SP);
    uint32_t pc = reg(M68K_REG_PC);
    // Level 5 gets a handler address of its own, so the PC check proves which vector was used.
    put32(autovector_address(5), HANDLER + 0x10);
    put_code(HANDLER + 0x10, {OP_NOP});
    m68k_set_irq(5);
    // The 44 cycles are the exception entry alone. It uses up the one-cycle budget, so the
    // handler's first instruction has not run and PC still points at it. The frame is 6 bytes: SR
    // at sp - 6, then the long PC at sp - 4.
    EXPECT_EQ(m68k_execute(1), 44);
    EXPECT_EQ(reg(M68K_REG_PC), HANDLER + 0x10);
    EXPECT_EQ(reg(M68K_REG_SR) & 0xFF00, 0x2500u);  // supervisor, mask raised to the level
    EXPECT_EQ(reg(M68K_REG_SP), sp - 6);
    EXPECT_EQ(get16(sp - 6) & 0xFF00, 0x2300u) << "the old SR is stacked";
    EXPECT_EQ(get32(sp - 4), pc) << "the interrupted PC is stacked";
}

TEST_F(M68kFocused, AcceptedInterruptClearsThePendingLevel) {
    run_with_mask(0x2000);
    m68k_set_irq(4);
    // RTE brings the mask back to 0, so a level still pending would be taken again and again
    // during these 2000 cycles. A count of exactly 1 shows that acceptance dropped it.
    m68k_execute(2000);  // the handler counts its entries in D7 and returns
    EXPECT_EQ(reg(M68K_REG_D7), 1u);
    EXPECT_GT(reg(M68K_REG_D1), 0u) << "the main loop runs again after RTE";
    m68k_set_irq(4);  // the board presents it again before the next slice
    m68k_execute(100);
    EXPECT_EQ(reg(M68K_REG_D7), 2u);
}

TEST_F(M68kFocused, LevelSixWaitsAtMaskSevenButLevelSevenIsTaken) {
    run_with_mask(0x2700);
    m68k_set_irq(6);
    m68k_execute(100);
    EXPECT_EQ(reg(M68K_REG_D7), 0u);
    // Level 7 cannot be masked. The mask is already 7, so the SR check expects it unchanged.
    m68k_set_irq(7);
    m68k_execute(1);
    EXPECT_EQ(reg(M68K_REG_PC), HANDLER);
    EXPECT_EQ(reg(M68K_REG_SR) & 0x0700, 0x0700u);
}

TEST_F(M68kFocused, InterruptRaisedByABusWriteIsTakenAfterThatInstruction) {
    constexpr uint16_t OP_MOVE_W_IMM_ABS_L = 0x33FC;
    // The write takes four words from CODE + 4, with 0x00F0 and 0x0000 forming the address
    // 0xF00000. MOVEQ therefore sits at CODE + 12, and the branch after it loops back there.
    put_code(CODE, {OP_MOVE_TO_SR, 0x2000, OP_MOVE_W_IMM_ABS_L, 0x0005, 0x00F0, 0x0000, OP_MOVEQ_9_D6,
                    OP_BRA_BACK_2});
    m68k_execute(1000);
    EXPECT_EQ(reg(M68K_REG_D7), 1u) << "the handler ran in the same slice";
    EXPECT_EQ(reg(M68K_REG_D6), 9u);
    // RTE has moved SP back up but the popped frame is still in memory below it, so the stacked PC
    // can be read at sp - 4.
    uint32_t sp = reg(M68K_REG_SP);
    EXPECT_EQ(get32(sp - 4), CODE + 12u) << "it interrupted the instruction after the write";
}

TEST_F(M68kFocused, ExecuteWithoutCyclesRunsNothing) {
    put_code(CODE, {OP_MOVEQ_1_D0});
    EXPECT_EQ(m68k_execute(0), 0);
    EXPECT_EQ(reg(M68K_REG_PC), CODE);
}

TEST_F(M68kFocused, StopWaitsUsingWholeSlicesUntilAnInterrupt) {
    // The operand of STOP becomes the SR: 0x2000 keeps supervisor mode and lowers the mask to 0,
    // without which level 3 could not wake the CPU.
    put_code(CODE, {OP_STOP, 0x2000, OP_MOVEQ_9_D6, OP_BRA_BACK_2});
    EXPECT_EQ(m68k_execute(32), 32);
    EXPECT_EQ(reg(M68K_REG_PC), CODE + 4);
    EXPECT_EQ(m68k_execute(32), 32) << "a stopped CPU uses the whole request";
    EXPECT_EQ(reg(M68K_REG_D6), 0u);
    m68k_set_irq(3);
    m68k_execute(200);
    EXPECT_EQ(reg(M68K_REG_D7), 1u) << "the handler ran";
    EXPECT_EQ(reg(M68K_REG_D6), 9u) << "execution resumed after STOP";
}

TEST_F(M68kFocused, TraceTakesItsVectorAfterEachInstruction) {
    // SR 0xA000 sets trace and supervisor with mask 0. The MOVE that sets T is not itself traced,
    // since T was clear when it began; MOVEQ at CODE + 4 is the first traced instruction, so the
    // stacked PC is CODE + 6.
    put_code(CODE, {OP_MOVE_TO_SR, 0xA000, OP_MOVEQ_1_D0, OP_NOP});
    m68k_execute(1);                // MOVE to SR sets T
    m68k_execute(1);                // MOVEQ runs traced
    EXPECT_EQ(reg(M68K_REG_D0), 1u);
    EXPECT_EQ(reg(M68K_REG_PC), CODE + 6);
    EXPECT_EQ(m68k_execute(1), 34);  // the trace exception comes before the next instruction
    EXPECT_EQ(reg(M68K_REG_PC), HANDLER);
    EXPECT_EQ(reg(M68K_REG_SR) & 0x8000, 0u);
    // SP points at the stacked SR word, so the long PC starts two bytes above it.
    EXPECT_EQ(get32(reg(M68K_REG_SP) + 2), CODE + 6);
}

TEST_F(M68kFocused, DoubleAddressErrorHaltsAfterOneProbeRead) {
    put32(0, STACK_TOP + 1);  // an odd supervisor stack: the error frame cannot be written
    put_code(CODE, {OP_MOVE_W_A0_D0, OP_NOP});
    m68k_pulse_reset();
    m68k_execute(40);
    // A word read from an odd address raises an address error. Stacking its frame on the odd
    // supervisor stack raises a second one, and that halts the CPU.
    m68k_set_reg(M68K_REG_A0, 0x2001);
    byte_reads.clear();
    EXPECT_EQ(m68k_execute(100), 100);
    EXPECT_EQ(byte_reads, std::vector<uint32_t>{HALT_PROBE});
    uint32_t pc = reg(M68K_REG_PC);
    EXPECT_EQ(m68k_execute(100), 100) << "a halted CPU uses the whole request";
    EXPECT_EQ(reg(M68K_REG_PC), pc);
    EXPECT_EQ(byte_reads.size(), 1u);

    m68k_pulse_reset();  // only a reset ends the halt
    // Reset reads the stack vector, so the even value has to be back in memory before the next
    // pulse, or SP would be odd again.
    put32(0, STACK_TOP);
    m68k_pulse_reset();
    m68k_execute(40);
    m68k_set_reg(M68K_REG_A0, 0x2000);
    m68k_execute(8);
    EXPECT_EQ(reg(M68K_REG_PC), CODE + 2);
}

TEST_F(M68kFocused, ContextBlockHasThePublishedSize) {
    // The size depends on the pointer width, so callers must size a block with m68k_context_size
    // rather than a constant.
    EXPECT_EQ(m68k_context_size(), sizeof(void*) == 8 ? 592u : 544u);
    std::vector<uint8_t> block(m68k_context_size());
    EXPECT_EQ(m68k_get_context(block.data()), m68k_context_size());
}

TEST_F(M68kFocused, ContextRoundTripBetweenTwoCpus) {
    run_with_mask(0x2000);
    m68k_set_reg(M68K_REG_D2, 0x1111);
    std::vector<uint8_t> a(m68k_context_size()), b(m68k_context_size());
    m68k_get_context(a.data());

    m68k_set_reg(M68K_REG_D2, 0x2222);
    // Clearing the supervisor bit makes the second CPU differ in mode as well as in registers, so
    // the swap also has to carry the stack pointer in use.
    m68k_set_reg(M68K_REG_SR, 0x0004);
    m68k_set_reg(M68K_REG_PC, CODE + 4);
    m68k_execute(50);
    m68k_get_context(b.data());
    uint32_t b_d1 = reg(M68K_REG_D1), b_pc = reg(M68K_REG_PC);

    m68k_set_context(a.data());
    EXPECT_EQ(reg(M68K_REG_D2), 0x1111u);
    EXPECT_EQ(reg(M68K_REG_SR) & 0xFF00, 0x2000u);
    // Reading a register from a block does not load it: the live CPU is still A here, while the
    // block gives B's values.
    EXPECT_EQ(m68k_get_reg(b.data(), M68K_REG_D2), 0x2222u);
    EXPECT_EQ(m68k_get_reg(b.data(), M68K_REG_SR) & 0x2000, 0u) << "B was in user mode";

    m68k_set_context(b.data());
    EXPECT_EQ(reg(M68K_REG_D1), b_d1);
    EXPECT_EQ(reg(M68K_REG_PC), b_pc);
    std::vector<uint8_t> again(m68k_context_size());
    m68k_get_context(again.data());
    // Comparing whole blocks catches a field that loading drops or alters, even one that has no
    // register number.
    EXPECT_EQ(again, b);
}

// The live CPU is read in place and a context block through a copy: both
// give the same registers, in either mode, from a block at any alignment.
TEST_F(M68kFocused, LiveRegistersReadAsTheirContextBlock) {
    struct Case { const char* what; uint16_t sr; };
    const Case cases[] = {
        {"supervisor, no flags", 0x2700},
        {"supervisor, every flag", 0x271F},
        {"user, X N and C", 0x0019},
        {"user, Z and V, trace", 0x8006},
    };
    for (const Case& c : cases) {
        // Gives every register a different value, such as 0x03030303 for number 2, so two swapped
        // registers would show.
        for (int i = 0; i < 16; i++) m68k_set_reg((m68k_register_t)i, 0x01010101u * (i + 1));
        // Both stack pointers are set from supervisor mode, whatever mode the previous case left
        // behind. The case's own SR comes after them and picks which one acts as A7.
        m68k_set_reg(M68K_REG_SR, 0x2700);
        m68k_set_reg(M68K_REG_USP, 0x5550);
        m68k_set_reg(M68K_REG_ISP, 0x7770);
        m68k_set_reg(M68K_REG_SR, c.sr);
        m68k_set_reg(M68K_REG_PPC, CODE + 6);
        m68k_set_reg(M68K_REG_IR, OP_NOP);
        // One spare byte lets the block begin one byte into the buffer, which puts it at an odd
        // address.
        std::vector<uint8_t> block(m68k_context_size() + 1);
        m68k_get_context(block.data() + 1);
        EXPECT_EQ(reg(M68K_REG_SR), c.sr) << c.what;
        EXPECT_EQ(reg(M68K_REG_USP), 0x5550u) << c.what;
        EXPECT_EQ(reg(M68K_REG_ISP), 0x7770u) << c.what;
        for (int r = M68K_REG_D0; r <= M68K_REG_IR; r++)
            EXPECT_EQ(reg((m68k_register_t)r), m68k_get_reg(block.data() + 1, (m68k_register_t)r))
                << c.what << ", register " << r;
    }
}

TEST_F(M68kFocused, DamagedContextIsRefusedAndCannotEscapeTheTables) {
    std::vector<uint8_t> own(m68k_context_size());
    m68k_get_context(own.data());
    EXPECT_EQ(m68k_context_valid(own.data()), 1);
    EXPECT_EQ(m68k_context_valid(nullptr), 0);

    std::vector<uint8_t> zero(m68k_context_size(), 0);
    EXPECT_EQ(m68k_context_valid(zero.data()), 0);
    std::vector<uint8_t> damaged = own;
    damaged.front() ^= 0x5A;  // the block's own identification
    EXPECT_EQ(m68k_context_valid(damaged.data()), 0);
    damaged = own;
    damaged.back() ^= 0x01;  // the spare words past the registers
    EXPECT_EQ(m68k_context_valid(damaged.data()), 0);
    std::vector<uint8_t> hostile(m68k_context_size(), 0xFF);
    EXPECT_EQ(m68k_context_valid(hostile.data()), 0);
    // m68k_set_context does not reject a bad block, so code that takes blocks from outside has to
    // ask m68k_context_valid first.
    m68k_set_context(hostile.data());  // loaded anyway: every index is masked on use
    m68k_set_irq(0);
    EXPECT_GT(m68k_execute(200), 0);
    // 0xA71F covers trace, supervisor, the three mask bits and the five flags. Other SR bits must
    // read as 0 even after loading all ones.
    EXPECT_LE(m68k_get_reg(nullptr, M68K_REG_SR) & ~0xA71Fu, 0u);
}

}  // namespace
