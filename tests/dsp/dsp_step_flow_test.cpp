// Branches, calls and the stack, the interrupt entry and the IN, OUT and BIO
// connections.
#include "dsp_rig.h"

namespace {
using namespace dsp_asm;

// A case that sets .st replaces the whole register, so rows build on this value and OR in the bits
// they need, as in ST | DSP_ST_ARP.
constexpr uint16_t ST = DSP_ST_ONES;            // OVM, INTM, ARP and DP clear
// Kept apart from ST so that interrupt rows can start masked, or expect the mask that the entry
// sets.
constexpr uint16_t INTM = DSP_ST_INTM;

// After the two expected lists come the cycles and then the load address, 0 if left out. The stack
// top is the last entry: a push shifts { 1, 2, 3, 4 } to { 2, 3, 4, new }, and a pop shifts back
// and duplicates the lowest entry. BANZ tests and decrements just the low 9 bits of the register:
// 0xFE00 has a zero count, so it falls through, and the count wraps to 0x1FF under the kept upper
// bits, giving 0xFFFF. At 0xFFF the target word lies at address 0, so an untaken branch goes on at
// (0xFFF + 2) & 0xFFF = 1.
const StepCase branch_cases[] = {
    { "BAlwaysTwoCycles", { B, 0x0200 }, {}, {}, { .pc = 0x200 }, {}, 2, 0x100 },
    { "BTargetKeeps12Bits", { B, 0xF345 }, {}, {}, { .pc = 0x345 }, {}, 2 },
    { "BzTaken", { BZ, 0x0040 }, { .acc = 0 }, {}, { .pc = 0x40 }, {}, 2 },
    { "BzNotTaken", { BZ, 0x0040 }, { .acc = 1 }, {}, { .pc = 2 }, {}, 1 },
    { "BranchAtTopTakesWord0", { BNZ, 0x00BC }, { .acc = 1 }, {}, { .pc = 0x0BC }, {}, 2, 0xFFF },
    { "BranchAtTopFallsTo1", { BZ }, { .acc = 1 }, {}, { .pc = 1 }, {}, 1, 0xFFF },
    { "BanzZeroFallsThrough", { BANZ, 0x0040 }, { .ar0 = 0x0000 }, {}, { .ar0 = 0x01FF, .pc = 2 }, {}, 1 },
    { "BanzOneBranches", { BANZ, 0x0040 }, { .ar0 = 0x0001 }, {}, { .ar0 = 0x0000, .pc = 0x40 }, {}, 2 },
    { "BanzCountsLow9Bits", { BANZ, 0x0040 }, { .ar0 = 0xFE00 }, {}, { .ar0 = 0xFFFF, .pc = 2 }, {}, 1 },
    { "BanzNinthBitCounts", { BANZ, 0x0040 }, { .ar0 = 0x0100 }, {}, { .ar0 = 0x00FF, .pc = 0x40 }, {}, 2 },
    { "BanzUsesAr1WhenSelected", { BANZ, 0x0040 }, { .st = ST | DSP_ST_ARP, .ar0 = 5, .ar1 = 0 }, {},
      { .ar1 = 0x01FF, .pc = 2 }, {}, 1 },
    { "CallPushesTheWordAfterTheTarget", { CALL, 0x0200 }, {}, {},
      { .pc = 0x200, .stack = { { 0, 0, 0, 0x102 } } }, {}, 2, 0x100 },
    { "CallAtTopWraps", { CALL, 0x00BC }, {}, {}, { .pc = 0x0BC, .stack = { { 0, 0, 0, 1 } } }, {}, 2, 0xFFF },
    { "CalaJumpsByAcc", { CALA }, { .acc = 0x1234, .stack = { { 1, 2, 3, 4 } } }, {},
      { .pc = 0x234, .stack = { { 2, 3, 4, 0x11 } } }, {}, 2, 0x10 },
    { "RetPops", { RET }, { .stack = { { 1, 2, 3, 0x456 } } }, {}, { .pc = 0x456, .stack = { { 1, 1, 2, 3 } } }, {}, 2 },
    { "PushKeeps12Bits", { PUSH }, { .acc = (int32_t)0x1234F123, .stack = { { 1, 2, 3, 4 } } }, {},
      { .stack = { { 2, 3, 4, 0x123 } } }, {}, 2 },
    { "PopIntoLowHalf", { POP }, { .acc = -1, .stack = { { 1, 2, 3, 0xFFFF } } }, {},
      { .acc = 0xFFF, .stack = { { 1, 1, 2, 3 } } }, {}, 2 },
};
DSP_STEP_CASES(DspBranchStack, branch_cases);

// Each conditional branch against acc = -1, 0 and 1.
TEST(DspBranch, ConditionsOnAcc)
{
    // The three flags say whether the branch is taken for a negative, zero or positive
    // accumulator.
    struct { const char* name; uint16_t op; bool neg, zero, pos; } rows[] = {
        { "BLZ", BLZ, true, false, false },  { "BLEZ", BLEZ, true, true, false },
        { "BGZ", BGZ, false, false, true },  { "BGEZ", BGEZ, false, true, true },
        { "BNZ", BNZ, true, false, true },   { "BZ", BZ, false, true, false },
    };
    for (const auto& r : rows) {
        // The two extremes check that the sign is judged on all 32 bits: INT32_MIN has zero low
        // bits and must still count as negative, not as zero.
        const int32_t accs[] = { INT32_MIN, -1, 0, 1, INT32_MAX };
        // Runs parallel to accs, so both negative values share r.neg and both positive ones r.pos.
        const bool taken[] = { r.neg, r.neg, r.zero, r.pos, r.pos };
        for (int i = 0; i < 5; i++) {
            DspRig rig;
            // The target 0x777 differs from the fall-through address 2, so pc alone shows which
            // way the branch went.
            rig_start(rig, { r.op, 0x0777 });
            rig.dsp.acc = accs[i];
            EXPECT_EQ(dsp_step(&rig.dsp), taken[i] ? 2 : 1) << r.name << " acc " << accs[i];
            EXPECT_EQ(rig.dsp.pc, taken[i] ? 0x777 : 2) << r.name << " acc " << accs[i];
            // The flag must agree with pc and with the extra cycle; all three come from the same
            // step.
            EXPECT_EQ(rig.dsp.branch_taken, taken[i] ? 1 : 0) << r.name;
        }
    }
}

// Line values 1 and 7 must act alike, since any nonzero answer counts as active. The callback
// count must be 1 for an untaken branch too, because asking the board twice could give two
// different answers.
TEST(DspBranch, BiozAsksTheLineOnceAndBranchesWhenActive)
{
    for (int line : { 0, 1, 7 }) {
        DspRig rig;
        rig_start(rig, { BIOZ, 0x0300 });
        rig.bio = line;
        EXPECT_EQ(dsp_step(&rig.dsp), line ? 2 : 1);
        EXPECT_EQ(rig.dsp.pc, line ? 0x300 : 2);
        EXPECT_EQ(rig.bio_calls, 1);
    }
}

// The instruction at address 2 runs in the step that takes the interrupt.
const StepCase interrupt_cases[] = {
    { "EntryPushesPcAndRunsTheVector", { NOP, NOP, LACK(7) }, { .pc = 0x40, .int_request = 1 }, {},
      { .acc = 7, .st = ST | INTM, .pc = 3, .stack = { { 0, 0, 0, 0x40 } }, .int_request = 0 }, {}, 4 },
    { "MaskedRequestWaits", { LACK(7) }, { .st = ST | INTM, .int_request = 1 }, {}, { .acc = 7 }, {}, 1 },
    { "HeldBackAfterMpy", { LACK(7) }, { .int_request = 1, .opcode = 0x6D80 }, {}, { .acc = 7 }, {}, 1 },
    { "HeldBackAfterMpykLow", { LACK(7) }, { .int_request = 1, .opcode = 0x8000 }, {}, { .acc = 7 }, {}, 1 },
    { "HeldBackAfterMpykHigh", { LACK(7) }, { .int_request = 1, .opcode = 0x9FFF }, {}, { .acc = 7 }, {}, 1 },
    { "HeldBackAfterEint", { LACK(7) }, { .int_request = 1, .opcode = 0x7F82 }, {}, { .acc = 7 }, {}, 1 },
    { "NotHeldAfterOtherEintWord", { NOP, NOP, LACK(7) }, { .pc = 0x40, .int_request = 1, .opcode = 0x7FA2 }, {},
      { .acc = 7, .st = ST | INTM, .pc = 3, .stack = { { 0, 0, 0, 0x40 } }, .int_request = 0 }, {}, 4 },
    { "NotHeldAfterEintWithBit7Clear", { NOP, NOP, LACK(7) }, { .pc = 0x40, .int_request = 1, .opcode = 0x7F02 }, {},
      { .acc = 7, .st = ST | INTM, .pc = 3, .stack = { { 0, 0, 0, 0x40 } }, .int_request = 0 }, {}, 4 },
    { "NotHeldAfterLta", { NOP, NOP, LACK(7) }, { .pc = 0x40, .int_request = 1, .opcode = 0x6C00 }, {},
      { .acc = 7, .st = ST | INTM, .pc = 3, .stack = { { 0, 0, 0, 0x40 } }, .int_request = 0 }, {}, 4 },
    { "EntryWithUndefinedWordCosts3", { NOP, NOP, 0xF700 }, { .pc = 0x40, .int_request = 1 }, {},
      { .st = ST | INTM, .pc = 3, .stack = { { 0, 0, 0, 0x40 } }, .int_request = 0 }, {}, 3 },
    { "EntryWithTakenBranchCosts5", { NOP, NOP, BZ, 0x0123 }, { .pc = 0x40, .int_request = 1 }, {},
      { .st = ST | INTM, .pc = 0x123, .stack = { { 0, 0, 0, 0x40 } }, .int_request = 0 }, {}, 5 },
    // EINT, then one more instruction, then the entry.
    { "EintThenOneInstructionThenEntry", { EINT, LACK(1), LACK(2) }, { .st = ST | INTM, .int_request = 1 }, {},
      { .acc = 2, .pc = 3, .stack = { { 0, 0, 0, 2 } }, .int_request = 0 }, {}, 6, 0, 3 },
    { "MpykThenOneInstructionThenEntry", { LACK(1), NOP, LACK(2) }, { .int_request = 1, .opcode = MPYK(5) }, {},
      { .acc = 2, .st = ST | INTM, .pc = 3, .stack = { { 0, 0, 0, 1 } }, .int_request = 0 }, {}, 5, 0, 2 },
    // RET leaves INTM set after the service routine.
    { "RetKeepsIntm", { RET }, { .st = ST | INTM, .stack = { { 0, 0, 0, 0x40 } } }, {},
      { .pc = 0x40, .stack = { { 0, 0, 0, 0 } } }, {}, 2 },
};
// Taking the interrupt adds 3 cycles to the instruction at address 2, so LACK gives 3 + 1 = 4 and
// a taken branch 3 + 2 = 5. The .opcode of a start state stands for the word executed just before,
// and that word decides whether the request is held back for one instruction. The last number of a
// row is the count of steps: EINT, LACK(1) and the entry with LACK(2) cost 1 + 1 + 4 = 6 over 3
// steps, and the pushed return address is 2.
DSP_STEP_CASES(DspInterrupt, interrupt_cases);

// The first IN uses a direct address; the second goes through AR0, then increments it and selects
// AR1, which is why ARP is expected in the status register.
TEST(DspPorts, InStoresTheWordAndPutsItInAlu)
{
    DspRig rig;
    rig_start(rig, { IN(0x10, 5), IN(ind(IND_INC, 1), 7) });
    // The queued words are handed out in order, one for each IN. Both have bit 15 set, so a
    // sign-extended value would show in alu.
    rig.inputs = { 0xABCD, 0x8000 };
    rig.dsp.ar[0] = 0x60;
    EXPECT_EQ(dsp_step(&rig.dsp), 2);
    EXPECT_EQ(rig.dsp.data[0x10], 0xABCD);
    EXPECT_EQ(rig.dsp.alu, 0xABCD);
    EXPECT_EQ(dsp_step(&rig.dsp), 2);
    EXPECT_EQ(rig.dsp.data[0x60], 0x8000);
    EXPECT_EQ(rig.dsp.alu, 0x8000);     // unsigned, not sign-extended
    EXPECT_EQ(rig.dsp.ar[0], 0x61);
    EXPECT_EQ(rig.dsp.st, ST | DSP_ST_ARP);
    EXPECT_EQ(rig.in_ports, (std::vector<int>{ 5, 7 }));
}

// IN asks the board before it forms its destination; OUT tells the board
// after its source was read and the register changed.
uint16_t in_moving_ar0(void* user, int)
{
    static_cast<DspRig*>(user)->dsp.ar[0] = 0x70;
    return 0x1111;
}

// A global, because the callback returns nothing and its user pointer already carries the rig.
uint16_t ar0_at_out;
void out_seeing_ar0(void* user, int, uint16_t) { ar0_at_out = static_cast<DspRig*>(user)->dsp.ar[0]; }

// AR0 tells the order of events. The IN callback moves it from 0x20 to 0x70, so the word must land
// at 0x70. OUT then increments it to 0x71 before its callback looks.
TEST(DspPorts, CallbacksRunAtTheirPointInTheInstruction)
{
    DspRig rig;
    rig_start(rig, { IN(IND, 0), OUT(IND_INC, 3) });
    rig.dsp.in_callback = in_moving_ar0;
    rig.dsp.out_callback = out_seeing_ar0;
    rig.dsp.ar[0] = 0x20;
    dsp_step(&rig.dsp);
    EXPECT_EQ(rig.dsp.data[0x70], 0x1111);
    // Address 0x20 stays untouched, which shows the destination was not worked out before the
    // callback ran.
    EXPECT_EQ(rig.dsp.data[0x20], 0);
    dsp_step(&rig.dsp);
    EXPECT_EQ(ar0_at_out, 0x71);
}

TEST(DspPorts, OutSendsTheAddressedWordOnItsPort)
{
    DspRig rig;
    rig_start(rig, { OUT(0x05, 1), OUT(0x06, 0) });
    rig.dsp.data[5] = 0x8765;
    rig.dsp.data[6] = 0x0001;
    EXPECT_EQ(dsp_step(&rig.dsp), 2);
    EXPECT_EQ(dsp_step(&rig.dsp), 2);
    // An ASSERT, since the lines below index the vector and would read past its end if a word had
    // not been sent.
    ASSERT_EQ(rig.outputs.size(), 2u);
    EXPECT_EQ(rig.outputs[0].port, 1);
    EXPECT_EQ(rig.outputs[0].word, 0x8765);
    EXPECT_EQ(rig.outputs[1].port, 0);
    EXPECT_EQ(rig.outputs[1].word, 0x0001);
}

// Every word, run as the first instruction of the interrupt entry under
// registers that take each conditional branch, costs at most
// DSP_STEP_MAX_CYCLES, and the longest step costs exactly that: the board
// bounds the debt a DSP burst can leave by it.
TEST(DspStep, NoStepTakesLongerThanTheLongestStep)
{
    // Each setup satisfies a different group of branch conditions, so each conditional branch is
    // taken under at least one of them.
    struct Setup { int32_t acc; uint16_t st; int bio; } setups[] = {
        { 0, ST | DSP_ST_OV, 1 },      // BZ, BGEZ, BLEZ, BV, BIOZ; BANZ by AR0
        { 1, ST, 0 },                  // BNZ, BGZ
        { -1, ST, 0 },                 // BLZ
    };
    DspRig rig;
    rig_start(rig);
    // Words under test can change registers and memory, so each run starts from this copy instead
    // of from what the last word left.
    const Dsp start = rig.dsp;
    int32_t longest = 0;
    for (unsigned word = 0; word <= 0xFFFF; word++) {
        for (const Setup& s : setups) {
            rig.dsp = start;
            rig.dsp.program[DSP_INT_VECTOR] = (uint16_t)word;
            // Serves as the target when the word is a two-word branch.
            rig.dsp.program[DSP_INT_VECTOR + 1] = 0x0040;
            rig.dsp.pc = 0x100;
            // The previous opcode must not be one that holds the interrupt back, or the entry
            // would not happen in this step.
            rig.dsp.opcode = NOP;
            rig.dsp.acc = s.acc;
            rig.dsp.st = s.st;
            // Nonzero, so that BANZ branches; ARP is clear in each setup, so AR0 is the register
            // it tests.
            rig.dsp.ar[0] = 1;
            rig.dsp.int_request = 1;
            rig.bio = s.bio;
            // OUT words add to this list, which would otherwise grow through the 65536 x 3 steps.
            rig.outputs.clear();
            int32_t cycles = dsp_step(&rig.dsp);
            // A cleared request proves that the entry ran; without it the cycles would lack the
            // entry cost and the bound would be tested too weakly.
            ASSERT_EQ(rig.dsp.int_request, 0) << std::hex << word;
            ASSERT_LE(cycles, DSP_STEP_MAX_CYCLES) << std::hex << word;
            if (cycles > longest) longest = cycles;
        }
    }
    // Equality, because a bound set too high would pass the check in the loop.
    EXPECT_EQ(longest, DSP_STEP_MAX_CYCLES);
}

}  // namespace
