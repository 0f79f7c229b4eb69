// A DSP on a test bench: its own IN, OUT and BIO handlers, and a runner for
// rows of "initial state, instruction words, expected state and cycles".
#pragma once
#include <gtest/gtest.h>
#include <array>
#include <optional>
#include <vector>
#include "dsp.h"
#include "dsp_asm.h"


// The record plus what its handlers saw and will answer.
struct DspRig {
    Dsp dsp;
    std::vector<uint16_t> inputs;   // IN answers these in turn, then 0xFFFF
    size_t next_input = 0;
    std::vector<int> in_ports;
    struct Out { int port; uint16_t word; };
    std::vector<Out> outputs;
    int bio = 0;
    int bio_calls = 0;
};

uint16_t rig_in(void* user, int port);
void rig_out(void* user, int port, uint16_t word);
int rig_bio(void* user);

// Builds the tables, initialises the record with program at address 0 and
// releases it from reset.
void rig_start(DspRig& rig, const std::vector<uint16_t>& program = {});

// Registers a row sets before the step; every unset field keeps the value
// that dsp_init left (st: DSP_ST_ONES, so OVM, INTM, ARP and DP clear).
// In the expected state, an unset field must be unchanged.
struct DspRegs {
    std::optional<int32_t> acc{}, p{};
    std::optional<uint16_t> st{}, t{}, ar0{}, ar1{}, pc{};
    std::optional<std::array<uint16_t, DSP_STACK_LEVELS>> stack{};
    std::optional<int32_t> int_request{};
    std::optional<uint16_t> opcode{};
};

struct DataCell {
    unsigned addr;
    uint16_t value;
};

struct StepCase {
    const char* name;
    std::vector<uint16_t> words;        // placed at address `at`, executed from there
    DspRegs before{};
    std::vector<DataCell> data{};       // data memory before the step
    DspRegs after{};                    // pc defaults to the word after the first
    std::vector<DataCell> data_after{}; // the only data words that may change
    int32_t cycles = 0;
    uint16_t at = 0;
    int steps = 1;
    std::vector<DataCell> program_after = {};   // program words the step writes
};

// Runs one row and checks every register, all of data memory and of program memory.
void run_step_case(const StepCase& c);

inline std::ostream& operator<<(std::ostream& os, const StepCase& c) { return os << c.name; }

#define DSP_STEP_CASES(suite, cases)                                                          \
    class suite : public ::testing::TestWithParam<StepCase> {};                               \
    TEST_P(suite, Step) { run_step_case(GetParam()); }                                        \
    INSTANTIATE_TEST_SUITE_P(Rows, suite, ::testing::ValuesIn(cases),                         \
                             [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); })
