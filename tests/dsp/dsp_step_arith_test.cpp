// Adds and subtracts with overflow and saturation, multiplies and the status
// register instructions, one row per case.
#include "dsp_rig.h"

namespace {
using namespace dsp_asm;

// A row's .st is the whole status word and not a mask, so ST has to be repeated beside the flag
// that matters, both before and after the step.
constexpr uint16_t ST = DSP_ST_ONES;            // OVM, INTM, ARP and DP clear
// OVM chooses between wrapping and saturating; OV records that an overflow happened, and later
// adds without overflow leave it set.
constexpr uint16_t OVM = DSP_ST_OVM, OV = DSP_ST_OV;
// Gives the int32_t with the same bits, so rows can show negative results in hex: I(0xC0000000) is
// -1073741824.
constexpr int32_t I(uint32_t v) { return (int32_t)v; }

// In AddOverflowWraps, 0x7FFF shifted by 15 is 0x3FFF8000, and adding it to 0x7FFF0000 gives
// 0xBFFE8000 with OV set; under OVM the result is INT32_MAX instead. ADDH adds to the high half
// alone, so saturation sets that half to 0x7FFF and keeps the low one. SUBC subtracts the operand
// shifted by 15: if the difference is not negative it is doubled plus 1 (0x8000 - 0x8000 gives 1),
// otherwise the old accumulator is doubled (3 gives 6). LTD also copies its word to the next
// address, even from 127 to 128.
const StepCase add_sub_cases[] = {
    { "AddSignedOperand", { ADD(1) }, { .acc = 1 }, { { 1, 0xFFFF } }, { .acc = 0 }, {}, 1 },
    { "AddShift15", { ADD(1, 15) }, { .acc = 0 }, { { 1, 0x8000 } }, { .acc = I(0xC0000000) }, {}, 1 },
    { "AddOverflowWraps", { ADD(1, 15) }, { .acc = 0x7FFF0000 }, { { 1, 0x7FFF } },
      { .acc = I(0xBFFE8000), .st = ST | OV }, {}, 1 },
    { "AddOverflowSaturates", { ADD(1, 15) }, { .acc = 0x7FFF0000, .st = ST | OVM }, { { 1, 0x7FFF } },
      { .acc = INT32_MAX, .st = ST | OVM | OV }, {}, 1 },
    { "AddNegativeOverflowSaturates", { ADD(1, 15) }, { .acc = INT32_MIN, .st = ST | OVM }, { { 1, 0xFFFF } },
      { .acc = INT32_MIN, .st = ST | OVM | OV }, {}, 1 },
    { "AddWithoutOverflowKeepsOv", { ADD(1) }, { .acc = 1, .st = ST | OV }, { { 1, 1 } }, { .acc = 2 }, {}, 1 },
    { "SubOverflowWraps", { SUB(1) }, { .acc = INT32_MIN }, { { 1, 1 } }, { .acc = INT32_MAX, .st = ST | OV }, {}, 1 },
    { "SubOverflowSaturates", { SUB(1) }, { .acc = INT32_MIN, .st = ST | OVM }, { { 1, 1 } },
      { .acc = INT32_MIN, .st = ST | OVM | OV }, {}, 1 },
    { "SubShift4", { SUB(1, 4) }, { .acc = 0 }, { { 1, 0xFFFF } }, { .acc = 16 }, {}, 1 },
    { "AddsNoSignExtension", { ADDS(1) }, { .acc = 0 }, { { 1, 0x8000 } }, { .acc = 0x8000 }, {}, 1 },
    { "AddsOverflowSaturates", { ADDS(1) }, { .acc = INT32_MAX, .st = ST | OVM }, { { 1, 0xFFFF } },
      { .acc = INT32_MAX, .st = ST | OVM | OV }, {}, 1 },
    { "SubsNoSignExtension", { SUBS(1) }, { .acc = 0 }, { { 1, 0xFFFF } }, { .acc = I(0xFFFF0001) }, {}, 1 },
    { "SubhShift16", { SUBH(1) }, { .acc = 0x00001234 }, { { 1, 1 } }, { .acc = I(0xFFFF1234) }, {}, 1 },
    { "SubhOverflowSaturates", { SUBH(1) }, { .acc = INT32_MIN, .st = ST | OVM }, { { 1, 1 } },
      { .acc = INT32_MIN, .st = ST | OVM | OV }, {}, 1 },
    // 0x8000 shifted 16 is 0x80000000, negative in 32 bits, so the test sees an overflow.
    { "SubhOperandBit31", { SUBH(1) }, { .acc = 0 }, { { 1, 0x8000 } }, { .acc = INT32_MIN, .st = ST | OV }, {}, 1 },
    // ADDH: only a non-negative high half turning negative is an overflow.
    { "AddhFfffToZeroOverflows", { ADDH(1) }, { .acc = 0x1234 }, { { 1, 0xFFFF } },
      { .acc = I(0xFFFF1234), .st = ST | OV }, {}, 1 },
    { "AddhFfffToZeroSaturatesHighHalf", { ADDH(1) }, { .acc = 0x1234, .st = ST | OVM }, { { 1, 0xFFFF } },
      { .acc = 0x7FFF1234, .st = ST | OVM | OV }, {}, 1 },
    { "Addh1To7fffOverflows", { ADDH(1) }, { .acc = 0x7FFF5678 }, { { 1, 1 } },
      { .acc = I(0x80005678), .st = ST | OV }, {}, 1 },
    { "Addh1To7fffSaturates", { ADDH(1) }, { .acc = 0x7FFF5678, .st = ST | OVM }, { { 1, 1 } },
      { .acc = 0x7FFF5678, .st = ST | OVM | OV }, {}, 1 },
    { "Addh1ToFfffWrapsSilently", { ADDH(1) }, { .acc = I(0xFFFF9ABC), .st = ST | OVM }, { { 1, 1 } },
      { .acc = 0x9ABC }, {}, 1 },
    { "AddhNeverCarriesFromLowHalf", { ADDH(1) }, { .acc = 0x0000FFFF }, { { 1, 1 } }, { .acc = 0x0001FFFF }, {}, 1 },
    // SUBC: no overflow test, no saturation.
    { "SubcDifferenceZero", { SUBC(1) }, { .acc = 0x8000 }, { { 1, 1 } }, { .acc = 1 }, {}, 1 },
    { "SubcDifferenceNegative", { SUBC(1) }, { .acc = 0 }, { { 1, 1 } }, { .acc = 0 }, {}, 1 },
    { "SubcDoublesNegativeAcc", { SUBC(1) }, { .acc = 3 }, { { 1, 1 } }, { .acc = 6 }, {}, 1 },
    { "SubcWrapsWithoutOv", { SUBC(1) }, { .acc = INT32_MAX, .st = ST | OVM }, { { 1, 0 } }, { .acc = -1 }, {}, 1 },
    { "Apac", { APAC }, { .acc = 5, .p = -7 }, {}, { .acc = -2 }, {}, 1 },
    { "ApacOverflowSaturates", { APAC }, { .acc = INT32_MAX, .p = 1, .st = ST | OVM }, {},
      { .acc = INT32_MAX, .st = ST | OVM | OV }, {}, 1 },
    { "SpacOverflowWraps", { SPAC }, { .acc = INT32_MIN, .p = 1 }, {}, { .acc = INT32_MAX, .st = ST | OV }, {}, 1 },
    { "Pac", { PAC }, { .acc = 5, .p = -7 }, {}, { .acc = -7 }, {}, 1 },
    { "LtaAddsPAndLoadsT", { LTA(1) }, { .acc = 1, .p = 2 }, { { 1, 0x9000 } }, { .acc = 3, .t = 0x9000 }, {}, 1 },
    { "LtaOverflowSaturates", { LTA(1) }, { .acc = INT32_MIN, .p = -1, .st = ST | OVM }, { { 1, 4 } },
      { .acc = INT32_MIN, .st = ST | OVM | OV, .t = 4 }, {}, 1 },
    { "LtdMovesLoadsAndAdds", { LTD(0x10) }, { .acc = 1, .p = 2 }, { { 0x10, 0x0042 } },
      { .acc = 3, .t = 0x42 }, { { 0x11, 0x0042 } }, 1 },
    { "LtdOverflowSaturates", { LTD(0x7F) }, { .acc = INT32_MAX, .p = 1, .st = ST | OVM }, { { 127, 9 } },
      { .acc = INT32_MAX, .st = ST | OVM | OV, .t = 9 }, { { 128, 9 } }, 1 },
};
// Each row becomes a test of its own, such as Rows/DspAddSubtract.Step/Apac. GoogleTest therefore
// needs row names that are unique within the table and made of letters, digits and underscores.
DSP_STEP_CASES(DspAddSubtract, add_sub_cases);

// Both factors are signed 16-bit values: 0x7FFF times 0x8000 is -1073709056, or 0xC0008000. 0x8000
// times itself is the exception, as the row requires 0xC0000000 and not the arithmetic product
// 0x40000000. MPYK takes a signed 13-bit constant, so 0x1000 means -4096 and 0x0FFF means 4095,
// which times -2 gives -8190.
const StepCase multiply_cases[] = {
    { "MpySigned", { MPY(1) }, { .t = 0xFFFF }, { { 1, 3 } }, { .p = -3 }, {}, 1 },
    { "MpyLargest", { MPY(1) }, { .t = 0x7FFF }, { { 1, 0x8000 } }, { .p = I(0xC0008000) }, {}, 1 },
    { "MpyMinTimesMinWraps", { MPY(1) }, { .t = 0x8000 }, { { 1, 0x8000 } }, { .p = I(0xC0000000) }, {}, 1 },
    { "MpyIndirect", { MPY(IND_INC) }, { .t = 2, .ar0 = 0x50 }, { { 0x50, 21 } }, { .p = 42, .ar0 = 0x51 }, {}, 1 },
    { "MpykMostNegative", { MPYK(0x1000) }, { .t = 1 }, {}, { .p = -4096 }, {}, 1 },
    { "MpykMostPositive", { MPYK(0x0FFF) }, { .t = 0xFFFE }, {}, { .p = -8190 }, {}, 1 },
    { "MpykMinusOne", { MPYK(-1) }, { .t = 0x8000 }, {}, { .p = 32768 }, {}, 1 },
};
// No row here sets an expected acc or st, so the runner also requires that a multiply leave both
// alone.
DSP_STEP_CASES(DspMultiply, multiply_cases);

// LST takes OV, OVM, ARP and DP from the word, keeps INTM as it was and leaves the constant ones
// set: 0xE101 loaded over 0x1EFE gives 0xDFFF, without the 0x2000 of INTM. It reads through the
// page in force before the load, so offset 5 on page 1 is word 133. SST stores the word unchanged,
// and in its indirect form it steps the register but ignores the request to load ARP. BV clears OV
// when it branches, which costs 2 cycles instead of 1.
const StepCase status_cases[] = {
    { "Sovm", { SOVM }, {}, {}, { .st = ST | OVM }, {}, 1 },
    { "Rovm", { ROVM }, { .st = 0xFFFF }, {}, { .st = 0xBFFF }, {}, 1 },
    { "Dint", { DINT }, {}, {}, { .st = ST | DSP_ST_INTM }, {}, 1 },
    { "Eint", { EINT }, { .st = 0xFFFF }, {}, { .st = 0xDFFF }, {}, 1 },
    { "Ldpk1", { LDPK(1) }, {}, {}, { .st = ST | DSP_ST_DP }, {}, 1 },
    { "Ldpk0", { LDPK(0) }, { .st = 0xFFFF }, {}, { .st = 0xFFFE }, {}, 1 },
    { "LdpBit0OfWord", { LDP(1) }, {}, { { 1, 0xFFF1 } }, { .st = ST | DSP_ST_DP }, {}, 1 },
    { "LstDirectKeepsIntm", { LST(5) }, { .st = ST | DSP_ST_INTM }, { { 5, 0 } }, { .st = 0x3EFE }, {}, 1 },
    { "LstLoadsOvOvmArpDp", { LST(5) }, {}, { { 5, 0xE101 } }, { .st = 0xDFFF }, {}, 1 },
    { "LstLoadsIntmClearStays", { LST(5) }, { .st = 0x3EFE }, { { 5, 0x0000 } }, {}, {}, 1 },
    { "LstUsesCurrentPage", { LST(5) }, { .st = ST | DSP_ST_DP }, { { 133, 0x0000 } }, { .st = ST }, {}, 1 },
    // Indirect LST: ARP comes from the loaded word, not from the ",AR0" of the word.
    { "LstIndirectArpFromMemory", { LST(ind(IND_INC, 0)) }, { .ar0 = 0x20 }, { { 0x20, 0x0101 } },
      { .st = 0x1FFF, .ar0 = 0x21 }, {}, 1 },
    { "LstIndirectThroughAr1", { LST(IND_DEC) }, { .st = ST | DSP_ST_ARP, .ar1 = 0x21 }, { { 0x21, 0x0000 } },
      { .st = ST, .ar1 = 0x20 }, {}, 1 },
    // Direct SST always writes page 1.
    { "SstDirectPage1FromPage0", { SST(5) }, { .st = 0x9EFE }, {}, {}, { { 0x85, 0x9EFE } }, 1 },
    { "SstDirectPage1FromPage1", { SST(5) }, { .st = 0x1EFF }, {}, {}, { { 0x85, 0x1EFF } }, 1 },
    { "SstIndirectNoArpLoad", { SST(ind(IND_INC, 1)) }, { .ar0 = 0x30 }, {}, { .ar0 = 0x31 }, { { 0x30, ST } }, 1 },
    { "BvTakenClearsOv", { BV, 0x0123 }, { .st = 0xFFFF }, {}, { .st = 0x7FFF, .pc = 0x123 }, {}, 2 },
    { "BvNotTaken", { BV, 0x0123 }, { .st = ST | OVM }, {}, { .pc = 2 }, {}, 1 },
};
// BvNotTaken has to state .pc = 2, because the runner's default of 1 is the address of the
// branch's target word.
DSP_STEP_CASES(DspStatus, status_cases);

}  // namespace
