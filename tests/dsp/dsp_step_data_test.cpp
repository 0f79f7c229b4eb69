// Loads and stores, logic and table read/write, one row per case.
#include "dsp_rig.h"

namespace {
using namespace dsp_asm;

// The base for each .st in this file; a row that expects another flag must combine it with ST,
// since the whole word is compared.
constexpr uint16_t ST = DSP_ST_ONES;     // OVM, INTM, ARP and DP clear

// LAC extends the sign before shifting: 0x8001 becomes 0xFFFF8001 and, shifted by 4, 0xFFF80010.
// SACH shifts a copy of the accumulator and stores its upper half, so 0x12345678 with shift 4
// stores 0x2345, and acc itself must stay the same. Indirect rows address with the low 8 bits but
// step the register in 9, so 0x120 reads word 0x20 and becomes 0x11F. DMOV writes to the next
// address, and from word 255 that is word 0.
const StepCase load_store_cases[] = {
    { "LacSignExtendsAndShifts", { LAC(5, 4) }, {}, { { 5, 0x8001 } }, { .acc = (int32_t)0xFFF80010 }, {}, 1 },
    { "LacShift0Positive", { LAC(5) }, { .acc = -1 }, { { 5, 0x7FFF } }, { .acc = 0x7FFF }, {}, 1 },
    { "LacIndirectIncrementThenArp1", { LAC(ind(IND_INC, 1)) }, { .ar0 = 0x10 }, { { 0x10, 0x1234 } },
      { .acc = 0x1234, .st = ST | DSP_ST_ARP, .ar0 = 0x11 }, {}, 1 },
    { "LacIndirectThroughAr1", { LAC(IND_DEC) }, { .st = ST | DSP_ST_ARP, .ar1 = 0x120 }, { { 0x20, 0x0042 } },
      { .acc = 0x42, .ar1 = 0x11F }, {}, 1 },
    { "ZalhClearsLowHalf", { ZALH(3) }, { .acc = 0x1234 }, { { 3, 0x8001 } }, { .acc = (int32_t)0x80010000 }, {}, 1 },
    { "ZalsClearsHighHalf", { ZALS(3) }, { .acc = -1 }, { { 3, 0x8001 } }, { .acc = 0x8001 }, {}, 1 },
    { "LackWholeAccumulator", { LACK(0xFF) }, { .acc = -1 }, {}, { .acc = 0xFF }, {}, 1 },
    { "SaclPage1", { SACL(3) }, { .acc = 0x12345678, .st = ST | DSP_ST_DP }, {}, {}, { { 131, 0x5678 } }, 1 },
    { "SachShift0", { SACH(3) }, { .acc = 0x12345678 }, {}, {}, { { 3, 0x1234 } }, 1 },
    { "SachShift4", { SACH(3, 4) }, { .acc = 0x12345678 }, {}, {}, { { 3, 0x2345 } }, 1 },
    { "SachShift7DropsTopBits", { SACH(3, 7) }, { .acc = (int32_t)0xFFFFFFFF }, {}, {}, { { 3, 0xFFFF } }, 1 },
    { "SachShift1", { SACH(3, 1) }, { .acc = 0x40008000 }, {}, {}, { { 3, 0x8001 } }, 1 },
    // SAR through the register it stores writes the changed value at the old address.
    { "SarAr0OfItselfIncremented", { SAR(0, IND_INC) }, { .ar0 = 0x10 }, {}, { .ar0 = 0x11 }, { { 0x10, 0x11 } }, 1 },
    { "SarAr1OfItselfDecremented", { SAR(1, IND_DEC) }, { .st = ST | DSP_ST_ARP, .ar1 = 0x10 }, {},
      { .ar1 = 0x0F }, { { 0x10, 0x0F } }, 1 },
    { "SarAr1ThroughAr0", { SAR(1, ind(IND_INC, 1)) }, { .ar0 = 0x20, .ar1 = 0xBEEF }, {},
      { .st = ST | DSP_ST_ARP, .ar0 = 0x21 }, { { 0x20, 0xBEEF } }, 1 },
    { "SarDirect", { SAR(1, 0x7F) }, { .st = ST | DSP_ST_DP, .ar1 = 0x1234 }, {}, {}, { { 255, 0x1234 } }, 1 },
    { "LarDirect", { LAR(0, 7) }, {}, { { 7, 0xFFFF } }, { .ar0 = 0xFFFF }, {}, 1 },
    // The loaded word replaces the auto-changed register.
    { "LarOfTheSelectedRegister", { LAR(0, IND_INC) }, { .ar0 = 0x30 }, { { 0x30, 0x0500 } }, { .ar0 = 0x0500 }, {}, 1 },
    { "LarkWholeRegister", { LARK(1, 0xFF) }, { .ar1 = 0xFFFF }, {}, { .ar1 = 0x00FF }, {}, 1 },
    { "LarkAr0", { LARK(0, 0x12) }, {}, {}, { .ar0 = 0x12 }, {}, 1 },
    { "DmovAcrossThePage", { DMOV(0x7F) }, {}, { { 127, 5 } }, {}, { { 128, 5 } }, 1 },
    { "DmovOfWord255WrapsTo0", { DMOV(0x7F) }, { .st = ST | DSP_ST_DP }, { { 255, 9 } }, {}, { { 0, 9 } }, 1 },
    { "DmovIndirect", { DMOV(IND_DEC) }, { .ar0 = 0x40 }, { { 0x40, 3 } }, { .ar0 = 0x3F }, { { 0x41, 3 } }, 1 },
    { "LtLoadsT", { LT(9) }, {}, { { 9, 0x8000 } }, { .t = 0x8000 }, {}, 1 },
    { "MarDirectDoesNothing", { MAR(0x15) }, { .ar0 = 4 }, {}, {}, {}, 1 },
    { "MarDecrementsAndLoadsArp", { MAR(ind(IND_DEC, 1)) }, { .ar0 = 4 }, {}, { .st = ST | DSP_ST_ARP, .ar0 = 3 }, {}, 1 },
    { "LarpSelectsAr1", { LARP(1) }, {}, {}, { .st = ST | DSP_ST_ARP }, {}, 1 },
    { "LarpSelectsAr0", { LARP(0) }, { .st = ST | DSP_ST_ARP }, {}, { .st = ST }, {}, 1 },
};
// Rows with an empty expected state, such as MarDirectDoesNothing, are full tests as well: the
// runner then allows nothing but pc to change among the registers it compares.
DSP_STEP_CASES(DspLoadStore, load_store_cases);

// The operand is widened with zeros, so OR and XOR leave the high half alone while AND clears it.
// ABS cannot negate INT32_MIN: the value stays without OVM and becomes INT32_MAX with it. In both
// cases st is left out of the expected state, so OV must not be set.
const StepCase logic_cases[] = {
    { "XorLowHalfOnly", { XOR(1) }, { .acc = 0x12340F0F }, { { 1, 0xFFFF } }, { .acc = 0x1234F0F0 }, {}, 1 },
    { "OrLowHalfOnly", { OR(1) }, { .acc = 0x12340000 }, { { 1, 0x8001 } }, { .acc = 0x12348001 }, {}, 1 },
    { "AndClearsHighHalf", { AND(1) }, { .acc = 0x1234FFFF }, { { 1, 0x0F0F } }, { .acc = 0x0F0F }, {}, 1 },
    { "AndIndirect", { AND(ind(IND, 1)) }, { .acc = -1, .ar0 = 0x80 }, { { 0x80, 0x00F0 } },
      { .acc = 0xF0, .st = ST | DSP_ST_ARP }, {}, 1 },
    { "AbsNegative", { ABS }, { .acc = -5 }, {}, { .acc = 5 }, {}, 1 },
    { "AbsPositiveUnchanged", { ABS }, { .acc = 5 }, {}, {}, {}, 1 },
    { "AbsOfMinStays", { ABS }, { .acc = INT32_MIN }, {}, {}, {}, 1 },
    { "AbsOfMinSaturatesWithOvm", { ABS }, { .acc = INT32_MIN, .st = ST | DSP_ST_OVM }, {}, { .acc = INT32_MAX }, {}, 1 },
    { "AbsLeavesOvSet", { ABS }, { .acc = -1, .st = ST | DSP_ST_OV }, {}, { .acc = 1 }, {}, 1 },
    { "Zac", { ZAC }, { .acc = -1 }, {}, { .acc = 0 }, {}, 1 },
};
DSP_STEP_CASES(DspLogic, logic_cases);

// The program address is the low 12 bits of acc, so 0x1005 reaches word 5, the sixth word of the
// first row. The instruction pushes and pops one stack level on the way, which loses the bottom
// value: 1, 2, 3, 4 becomes 2, 2, 3, 4. The values after the 3 cycles in the TBLW rows are the
// start address, the step count and the program words written. The last row overwrites its own
// instruction, yet the recorded opcode must still be the word that was fetched.
const StepCase table_cases[] = {
    { "TblrReadsBy12BitsOfAcc", { TBLR(0x10), 0, 0, 0, 0, 0xBEEF }, { .acc = 0x1005, .stack = { { 1, 2, 3, 4 } } }, {},
      { .stack = { { 2, 2, 3, 4 } } }, { { 0x10, 0xBEEF } }, 3 },
    { "TblrIndirect", { TBLR(ind(IND_INC, 1)), 0x5555 }, { .acc = 1, .ar0 = 0x60 }, {},
      { .st = ST | DSP_ST_ARP, .ar0 = 0x61 }, { { 0x60, 0x5555 } }, 3 },
    { "TblwWritesBy12BitsOfAcc", { TBLW(0x10) }, { .acc = 0x1005, .stack = { { 1, 2, 3, 4 } } }, { { 0x10, 0xCAFE } },
      { .stack = { { 2, 2, 3, 4 } } }, {}, 3, 0, 1, { { 5, 0xCAFE } } },
    { "TblwOverItsOwnWord", { TBLW(0x10) }, { .acc = 0x100 }, { { 0x10, 0x7F80 } }, {}, {}, 3, 0x100, 1,
      { { 0x100, 0x7F80 } } },
};
// A row may leave out .stack only if its two bottom levels start equal, because the push and pop
// turn level 0 into a copy of level 1.
DSP_STEP_CASES(DspTableReadWrite, table_cases);

}  // namespace
