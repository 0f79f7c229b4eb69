// dsp_run against the loop it stands for, `while (budget > 0) budget -=
// dsp_step(dsp);`: the same budget left, the same record after every call
// and the same callbacks, with interrupts, branches and callbacks that
// change the record under the run.
#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>
#include <vector>
#include "dsp.h"
#include "dsp_asm.h"

namespace {
using namespace dsp_asm;

constexpr int SAMPLE = 5, COPY = 6, SUM = 7, MAIN = 0x10, LOOP = 0x12;

// The main loop multiplies and branches on BIO while the interrupt at
// address 2 reads a sample and echoes it, with EINT just before RET.
const std::vector<uint16_t> PROGRAM = {
    /* 00 */ B, MAIN,
    /* 02 */ IN(SAMPLE, 1),
    /* 03 */ LAC(SAMPLE, 4),
    /* 04 */ SACL(COPY),
    /* 05 */ OUT(COPY, 2),
    /* 06 */ EINT,
    /* 07 */ RET,
    /* 08 */ 0, 0, 0, 0, 0, 0, 0, 0,
    /* 10 */ EINT,                      // MAIN
    /* 11 */ LARK(0, 3),
    /* 12 */ MPY(SAMPLE),               // LOOP
    /* 13 */ MPYK(7),
    /* 14 */ BIOZ, 0x18,
    /* 16 */ BANZ, LOOP,
    /* 18 */ APAC,
    /* 19 */ SACH(SUM, 1),
    /* 1A */ OUT(SUM, 1),
    /* 1B */ B, MAIN + 1,
};

// What the callbacks saw, and how they meddle with the record.
struct RunRig {
    Dsp dsp;
    std::vector<uint32_t> events;
    uint32_t calls = 0;
    uint32_t interrupts = 0;        // IN runs only in the interrupt routine
    bool raise_requests = false;    // IN and OUT raise int_request now and then
    bool widen_pc = false;          // IN sets bits above the 12 of pc now and then
};

// Each event records the callback, its arguments and the registers it saw.
void log_call(RunRig& r, uint32_t what)
{
    r.events.push_back(what);
    r.events.push_back(r.dsp.pc | (uint32_t)r.dsp.opcode << 16);
    r.events.push_back((uint32_t)r.dsp.acc);
    r.events.push_back(r.dsp.st | (uint32_t)r.dsp.branch_taken << 16);
    r.calls++;
}

uint16_t run_in(void* user, int port)
{
    RunRig& r = *static_cast<RunRig*>(user);
    log_call(r, 0x100u | (uint32_t)port);
    r.interrupts++;
    if (r.raise_requests && r.calls % 3 == 0) r.dsp.int_request = 1;
    if (r.widen_pc && r.calls % 4 == 0) r.dsp.pc |= 0xF000;
    return (uint16_t)(r.calls * 40503u);
}

void run_out(void* user, int port, uint16_t word)
{
    RunRig& r = *static_cast<RunRig*>(user);
    log_call(r, 0x200u | (uint32_t)port | (uint32_t)word << 16);
    if (r.raise_requests && r.calls % 5 == 0) r.dsp.int_request = 1;
}

int run_bio(void* user)
{
    RunRig& r = *static_cast<RunRig*>(user);
    log_call(r, 0x300u);
    return (int)(r.calls % 3 == 1);
}

struct RunCase {
    const char* name;
    std::vector<int32_t> budgets;   // granted in turn, round and round
    int tick_every;                 // int_request raised before every n-th grant
    bool raise_requests;
    bool widen_pc;
    uint16_t start_pc;
};

void rig_load(RunRig& r, const RunCase& c)
{
    dsp_build_tables();
    dsp_init(&r.dsp, PROGRAM.data(), (int32_t)PROGRAM.size(), &r, run_in, run_out, run_bio);
    r.dsp.held_in_reset = 0;
    r.dsp.pc = c.start_pc;
    r.raise_requests = c.raise_requests;
    r.widen_pc = c.widen_pc;
}

const RunCase run_cases[] = {
    { "BoardSizedGrants", { 16, 15, 17, 16 }, 30, false, false, 0 },
    { "OneCycleGrants", { 1 }, 40, false, false, 0 },
    { "SpentAndOverdrawnGrants", { 0, -3, 2, 5, 0, 9 }, 7, false, false, 0 },
    { "LongGrants", { 400, 1000 }, 1, false, false, 0 },
    { "CallbacksRaiseRequests", { 16, 25 }, 50, true, false, 0 },
    { "WidePcAtTheStart", { 16 }, 30, false, false, 0xF000 | MAIN },
    { "CallbackWidensPc", { 16, 40 }, 10, true, true, 0 },
};

inline std::ostream& operator<<(std::ostream& os, const RunCase& c) { return os << c.name; }

class DspRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(DspRun, MatchesTheStepLoop)
{
    const RunCase& c = GetParam();
    RunRig stepped, run;
    rig_load(stepped, c);
    rig_load(run, c);
    for (int grant = 0; grant < 2000; grant++) {
        int32_t budget = c.budgets[(size_t)grant % c.budgets.size()];
        if (grant % c.tick_every == 0) stepped.dsp.int_request = run.dsp.int_request = 1;
        int32_t left = budget;
        while (left > 0) left -= dsp_step(&stepped.dsp);
        ASSERT_EQ(dsp_run(&run.dsp, budget), left) << "grant " << grant;
        ASSERT_EQ(memcmp(&run.dsp, &stepped.dsp, offsetof(Dsp, user)), 0) << "grant " << grant;
        ASSERT_EQ(run.events, stepped.events) << "grant " << grant;
        run.events.clear();
        stepped.events.clear();
    }
    // The program went round its loops and took its interrupts.
    EXPECT_GT(run.calls, 200u);
    EXPECT_GT(run.interrupts, 20u);
}

INSTANTIATE_TEST_SUITE_P(Rows, DspRun, ::testing::ValuesIn(run_cases),
                         [](const ::testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

}  // namespace
