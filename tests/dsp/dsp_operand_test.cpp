// Operand addressing, overflow, conditional branches and the stack, through
// the shared routines directly.
#include <gtest/gtest.h>
#include "dsp_operand.h"
#include "dsp_rig.h"

namespace {

// A started DSP with the addressing state of a row.
void set_addressing(DspRig& rig, uint16_t opcode, uint16_t st, uint16_t ar0, uint16_t ar1)
{
    // This has to come first, because rig_start initialises the whole record and would overwrite
    // registers set before it.
    rig_start(rig);
    rig.dsp.opcode = opcode;
    rig.dsp.st = st;
    rig.dsp.ar[0] = ar0;
    rig.dsp.ar[1] = ar1;
}

// The step is taken within the low 9 bits and the upper 7 are kept: 0xFFFF plus 1 gives 0xFE00,
// and 0x0000 minus 1 gives 0x01FF. Bit 5 of the opcode increments and bit 4 decrements; with both
// set, or neither, the register stays as it was.
struct ArCase { const char* name; uint16_t opcode; uint16_t st; uint16_t ar0, ar1; uint16_t ar0_after, ar1_after; };
const ArCase ar_cases[] = {
    { "Ar0IncrementWrapsInLow9Bits", 0x00A8, DSP_ST_ONES,              0xFFFF, 7, 0xFE00, 7 },
    { "Ar1DecrementFrom0",           0x0098, DSP_ST_ONES | DSP_ST_ARP, 3, 0x0000, 3, 0x01FF },
    { "BothBitsLeaveRegister",       0x00B8, DSP_ST_ONES,              0x0123, 9, 0x0123, 9 },
    { "NeitherBit",                  0x0088, DSP_ST_ONES,              0x0123, 9, 0x0123, 9 },
    { "HighBitsKept",                0x00A8, DSP_ST_ONES,              0xA1FF, 0, 0xA000, 0 },
    { "NinthBitCounts",              0x00A8, DSP_ST_ONES,              0x00FF, 0, 0x0100, 0 },
};

TEST(DspOperand, ModifyAr)
{
    for (const ArCase& c : ar_cases) {
        DspRig rig;
        set_addressing(rig, c.opcode, c.st, c.ar0, c.ar1);
        Dsp& d = rig.dsp;
        dsp_modify_ar(&d);
        EXPECT_EQ(d.ar[0], c.ar0_after) << c.name;
        // Both registers are compared in each row, so a change to the one that ARP does not select
        // fails too.
        EXPECT_EQ(d.ar[1], c.ar1_after) << c.name;
        // Changing the register must not touch ARP; loading it is the job of dsp_update_arp.
        EXPECT_EQ(d.st, c.st) << c.name;
    }
}

TEST(DspOperand, UpdateArpFollowsBit3AndBit0)
{
    // Bit 3 of the opcode decides whether ARP is loaded at all, and bit 0 is the value. ARP is the
    // 0x0100 bit of st, so 0x1EFE becomes 0x1FFE when it is set.
    struct { uint16_t opcode, st, st_after; } cases[] = {
        { 0x0081, 0x1EFE, 0x1FFE },     // bit 3 clear, bit 0 set: ARP = 1
        { 0x0080, 0xFFFF, 0xFEFF },     // bit 3 clear, bit 0 clear: ARP = 0, the rest kept
        { 0x0089, 0x1EFE, 0x1EFE },     // bit 3 set: unchanged
        { 0x0088, 0x1FFF, 0x1FFF },
    };
    for (const auto& c : cases) {
        DspRig rig;
        set_addressing(rig, c.opcode, c.st, 0, 0);
        dsp_update_arp(&rig.dsp);
        EXPECT_EQ(rig.dsp.st, c.st_after) << std::hex << c.opcode;
    }
}

// A direct address is the page bit of st times 128 plus the low 7 opcode bits, so page 1 with
// offset 0x7F is 128 + 127 = 255. An indirect address is the low 8 bits of the selected register,
// so 0x01FF also gives 255. The word is widened first and shifted second: 0x8000 shifted by 15 is
// 0xC0000000 when sign-extended and 0x40000000 when not.
struct FetchCase {
    const char* name;
    uint16_t opcode, st, ar0, ar1;
    unsigned shift; bool sign;
    unsigned addr; uint16_t word;
    uint32_t alu; uint16_t st_after, ar0_after, ar1_after;
};
const FetchCase fetch_cases[] = {
    { "DirectPage1Offset7F",  0x007F, 0x1EFF, 0, 0, 0, false, 255, 0x1234, 0x1234, 0x1EFF, 0, 0 },
    { "DirectPage0Offset7F",  0x007F, 0x1EFE, 0, 0, 0, false, 127, 0x1234, 0x1234, 0x1EFE, 0, 0 },
    { "IndirectUsesLow8Bits", 0x0088, 0x1EFE, 0x01FF, 0, 0, false, 255, 0x00AA, 0x00AA, 0x1EFE, 0x01FF, 0 },
    // The access uses AR0 (ARP before), then ARP becomes 1.
    { "IndirectThenLoadArp",  0x00A1, 0x1EFE, 0x0010, 0x0020, 0, false, 0x10, 7, 7, 0x1FFE, 0x0011, 0x0020 },
    { "SignShift15",          0x0001, 0x1EFE, 0, 0, 15, true,  1, 0x8000, 0xC0000000u, 0x1EFE, 0, 0 },
    { "UnsignedShift15",      0x0001, 0x1EFE, 0, 0, 15, false, 1, 0x8000, 0x40000000u, 0x1EFE, 0, 0 },
    { "UnsignedShift16",      0x0001, 0x1EFE, 0, 0, 16, false, 1, 0x8000, 0x80000000u, 0x1EFE, 0, 0 },
    { "SignShift16LosesTop",  0x0001, 0x1EFE, 0, 0, 16, true,  1, 0xFFFF, 0xFFFF0000u, 0x1EFE, 0, 0 },
    { "SignedNoShift",        0x0001, 0x1EFE, 0, 0, 0,  true,  1, 0xFFFE, 0xFFFFFFFEu, 0x1EFE, 0, 0 },
};

TEST(DspOperand, FetchAddressesExtendsAndShifts)
{
    for (const FetchCase& c : fetch_cases) {
        DspRig rig;
        set_addressing(rig, c.opcode, c.st, c.ar0, c.ar1);
        Dsp& d = rig.dsp;
        // The word is placed where the row expects the access, so a wrongly formed address shows
        // up in data_addr below even if the loaded value happens to agree.
        d.data[c.addr] = c.word;
        dsp_fetch_operand(&d, c.shift, c.sign);
        EXPECT_EQ((uint32_t)d.alu, c.alu) << c.name;
        EXPECT_EQ(d.data_addr, c.addr) << c.name;
        EXPECT_EQ(d.st, c.st_after) << c.name;
        EXPECT_EQ(d.ar[0], c.ar0_after) << c.name;
        EXPECT_EQ(d.ar[1], c.ar1_after) << c.name;
    }
}

TEST(DspOperand, StoresWriteAtTheAddressFormedBeforeTheChange)
{
    DspRig rig;
    rig_start(rig);
    Dsp& d = rig.dsp;
    d.opcode = 0x0091;      // *-,AR1 through AR0
    // Only the low 8 bits address data memory, so 0x0105 selects word 5, while the decrement works
    // on the register itself and gives 0x0104.
    d.ar[0] = 0x0105;
    dsp_store_operand(&d, 0xCAFE);
    EXPECT_EQ(d.data[0x05], 0xCAFE);
    EXPECT_EQ(d.data_addr, 0x05);
    EXPECT_EQ(d.ar[0], 0x0104);
    EXPECT_EQ(d.st, DSP_ST_ONES | DSP_ST_ARP);

    // The stored register is read after its own change.
    d.opcode = 0x00A8;      // *+ through AR1
    // The first store left ARP at 1, so this opcode goes through AR1 although st is not set again
    // here.
    d.ar[1] = 0x0030;
    dsp_store_ar(&d, 1);
    EXPECT_EQ(d.data[0x30], 0x0031);
    EXPECT_EQ(d.ar[1], 0x0031);
}

// The expected st carries OV in 0x8000 and OVM in 0x4000. An add can overflow only if both
// operands have the same sign, a subtract only if the signs differ. Under OVM the result is pinned
// to the limit on the side of the old accumulator: a negative one ends at 0x80000000, a positive
// one at 0x7FFFFFFF. A result in range leaves an OV that is already set.
struct OverflowCase {
    const char* name; bool subtract;
    uint32_t before, v; uint16_t st;
    uint32_t acc_after; uint16_t st_after;
};
const OverflowCase overflow_cases[] = {
    { "AddPastMax",          false, 0x7FFFFFFF, 1, 0x1EFE, 0x80000000, 0x9EFE },
    { "AddPastMaxSaturates", false, 0x7FFFFFFF, 1, 0x5EFE, 0x7FFFFFFF, 0xDEFE },
    { "AddPastMin",          false, 0x80000000, 0xFFFFFFFF, 0x5EFE, 0x80000000, 0xDEFE },
    { "SubPastMin",          true,  0x80000000, 1, 0x1EFE, 0x7FFFFFFF, 0x9EFE },
    { "SubPastMinSaturates", true,  0x80000000, 1, 0x5EFE, 0x80000000, 0xDEFE },
    { "SubPastMax",          true,  0x7FFFFFFF, 0xFFFFFFFF, 0x5EFE, 0x7FFFFFFF, 0xDEFE },
    { "AddMixedSignsNever",  false, 0x7FFFFFFF, 0x80000000, 0x5EFE, 0xFFFFFFFF, 0x5EFE },
    { "OvStaysSet",          false, 1, 1, 0x9EFE, 2, 0x9EFE },
    { "SubSameSignsNever",   true,  0x80000000, 0x80000000, 0x5EFE, 0, 0x5EFE },
};

TEST(DspOperand, OverflowSetsOvAndSaturatesInOverflowMode)
{
    for (const OverflowCase& c : overflow_cases) {
        DspRig rig;
        rig_start(rig);
        Dsp& d = rig.dsp;
        d.st = c.st;
        // The overflow routines run after the arithmetic: they expect the old accumulator in
        // acc_before, the wrapped result in acc and the operand as the argument.
        d.acc_before = (int32_t)c.before;
        if (c.subtract) {
            // The arithmetic is done on uint32_t because signed overflow is undefined in C++; here
            // 0x80000000 - 1 simply wraps to 0x7FFFFFFF.
            d.acc = (int32_t)(c.before - c.v);
            dsp_sub_overflow(&d, (int32_t)c.v);
        } else {
            d.acc = (int32_t)(c.before + c.v);
            dsp_add_overflow(&d, (int32_t)c.v);
        }
        EXPECT_EQ((uint32_t)d.acc, c.acc_after) << c.name;
        EXPECT_EQ(d.st, c.st_after) << c.name;
    }
}

TEST(DspOperand, BranchTakesTheTargetWordOrStepsOverIt)
{
    DspRig rig;
    rig_start(rig);
    Dsp& d = rig.dsp;
    d.program[0] = 0xF123;      // only the low 12 bits are an address
    d.pc = 0x1000;              // the word after a branch at 0xFFF
    dsp_branch_if(&d, true);
    EXPECT_EQ(d.pc, 0x123);
    EXPECT_EQ(d.branch_taken, 1);
    // Cleared by hand so that a 1 left by the taken branch cannot reach the last check.
    d.branch_taken = 0;
    d.pc = 0;
    dsp_branch_if(&d, false);
    EXPECT_EQ(d.pc, 1);
    EXPECT_EQ(d.branch_taken, 0);
}

TEST(DspOperand, StackHasFourLevelsAndNoPointer)
{
    DspRig rig;
    rig_start(rig);
    // Five pushes into four levels drop the 1 and leave 2, 3, 4, 5 with the top in stack[3]. Each
    // pop moves the levels up and leaves the bottom one in place, so the 2 repeats once the others
    // are gone.
    for (uint16_t v : { 1, 2, 3, 4, 5 }) dsp_push(&rig.dsp, v);
    const uint16_t pops[] = { 5, 4, 3, 2, 2, 2 };
    for (uint16_t v : pops) EXPECT_EQ(dsp_pop(&rig.dsp), v);
    // A level keeps 12 bits, so 0xF00D is stored as 0x00D.
    dsp_push(&rig.dsp, 0xF00D);
    EXPECT_EQ(rig.dsp.stack[3], 0x00D);
}

}  // namespace
