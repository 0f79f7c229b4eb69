// The DSP test bench: handlers that record what the DSP did, and the row runner.
#include "dsp_rig.h"
#include <string.h>

uint16_t rig_in(void* user, int port)
{
    // The user pointer is the rig address that rig_start gave to dsp_init. A rig must therefore
    // stay where it is once started; the record in a copy would still report to the first rig.
    DspRig& rig = *static_cast<DspRig*>(user);
    rig.in_ports.push_back(port);
    return rig.next_input < rig.inputs.size() ? rig.inputs[rig.next_input++] : 0xFFFF;
}

void rig_out(void* user, int port, uint16_t word)
{
    static_cast<DspRig*>(user)->outputs.push_back({port, word});
}

int rig_bio(void* user)
{
    DspRig& rig = *static_cast<DspRig*>(user);
    rig.bio_calls++;
    return rig.bio;
}

void rig_start(DspRig& rig, const std::vector<uint16_t>& program)
{
    dsp_build_tables();
    dsp_init(&rig.dsp, program.data(), (int32_t)program.size(), &rig, rig_in, rig_out, rig_bio);
    rig.dsp.held_in_reset = 0;
    // Set here so that rows without st start from a known word, with OV clear as well.
    rig.dsp.st = DSP_ST_ONES;
}

namespace {

// Serves both sides of a row: it puts the initial registers into the rig and the expected ones
// into the copy.
void apply(Dsp& d, const DspRegs& r)
{
    if (r.acc) d.acc = *r.acc;
    if (r.p) d.p = *r.p;
    if (r.st) d.st = *r.st;
    if (r.t) d.t = *r.t;
    if (r.ar0) d.ar[0] = *r.ar0;
    if (r.ar1) d.ar[1] = *r.ar1;
    if (r.pc) d.pc = *r.pc;
    if (r.stack) memcpy(d.stack, r.stack->data(), sizeof d.stack);
    if (r.int_request) d.int_request = *r.int_request;
    if (r.opcode) d.opcode = *r.opcode;
}

}  // namespace

void run_step_case(const StepCase& c)
{
    DspRig rig;
    rig_start(rig);
    // Words that run past the end of program memory continue at address 0. Data addresses below
    // are not masked, so a row must keep them in range.
    for (size_t i = 0; i < c.words.size(); i++) rig.dsp.program[(c.at + i) & DSP_PROGRAM_MASK] = c.words[i];
    rig.dsp.pc = c.at;
    for (const DataCell& cell : c.data) rig.dsp.data[cell.addr] = cell.value;
    apply(rig.dsp, c.before);

    // The copy is taken after the setup and before the step, which is what makes an unset expected
    // field mean "unchanged".
    Dsp expected = rig.dsp;
    apply(expected, c.after);
    // Rows that branch or use a second word must give pc themselves.
    if (!c.after.pc) expected.pc = (uint16_t)((c.at + 1) & DSP_PROGRAM_MASK);
    for (const DataCell& cell : c.data_after) expected.data[cell.addr] = cell.value;
    for (const DataCell& cell : c.program_after) expected.program[cell.addr] = cell.value;

    int32_t cycles = 0;
    for (int i = 0; i < c.steps; i++) cycles += dsp_step(&rig.dsp);

    const Dsp& d = rig.dsp;
    EXPECT_EQ(cycles, c.cycles);
    EXPECT_EQ((uint32_t)d.acc, (uint32_t)expected.acc);
    EXPECT_EQ((uint32_t)d.p, (uint32_t)expected.p);
    EXPECT_EQ(d.st, expected.st);
    EXPECT_EQ(d.t, expected.t);
    EXPECT_EQ(d.ar[0], expected.ar[0]);
    EXPECT_EQ(d.ar[1], expected.ar[1]);
    EXPECT_EQ(d.pc, expected.pc);
    EXPECT_EQ(d.int_request, expected.int_request);
    // After several steps, or with an interrupt requested, the last word executed need not be the
    // first of the row. Setting int_request at all, even to 0, skips this check.
    if (c.steps == 1 && !c.before.int_request) {
        // The executed word and its address stay in the record (LST restores its own word).
        EXPECT_EQ(d.opcode, c.words[0]);
        EXPECT_EQ(d.inst_addr, c.at);
    }
    for (int i = 0; i < DSP_STACK_LEVELS; i++) EXPECT_EQ(d.stack[i], expected.stack[i]) << "stack[" << i << "]";
    for (int i = 0; i < DSP_DATA_WORDS; i++) EXPECT_EQ(d.data[i], expected.data[i]) << "data[" << i << "]";
    for (int i = 0; i < DSP_PROGRAM_WORDS; i++)
        EXPECT_EQ(d.program[i], expected.program[i]) << "program[" << i << "]";
}
