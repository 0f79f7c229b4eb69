// An 8-tap FIR filter for the DSP: reads samples from IN port 1, writes the
// filtered samples to OUT port 1. Shared by the FIR test and the benchmark.
#pragma once
#include <stdint.h>
#include "dsp_asm.h"

namespace dsp_fir {
using namespace dsp_asm;

constexpr int TAPS = 8;
constexpr int PORT = 1;
// Data page 0: the delay line x[n] .. x[n-7], the coefficients, the output word.
constexpr int X0 = 0x00, H0 = 0x10, Y = 0x20, ONE = 0x21;
constexpr int INIT_LOOP = 0x06, MAIN = 0x0B, TABLE = 0x22;

// Q15 coefficients; their magnitudes add up to more than 1, so loud input saturates.
constexpr int16_t COEFFICIENTS[TAPS] = { 0x2000, 0x4000, 0x6000, -0x3000, 0x1234, -0x7FFF, 0x0ABC, 0x7FFF };

constexpr uint16_t w(int16_t v) { return (uint16_t)v; }

constexpr uint16_t PROGRAM[] = {
    // set-up: coefficients from the table in program memory to data memory
    /* 00 */ LDPK(0),
    /* 01 */ LACK(1),
    /* 02 */ SACL(ONE),
    /* 03 */ LARK(0, TAPS - 1),         // AR0 counts the coefficients
    /* 04 */ LARK(1, H0 + TAPS - 1),    // AR1 points at the last one
    /* 05 */ LACK(TABLE + TAPS - 1),    // acc: its program address
    /* 06 */ LARP(1),                   // INIT_LOOP
    /* 07 */ TBLR(ind(IND_DEC, 0)),
    /* 08 */ SUB(ONE),
    /* 09 */ BANZ, INIT_LOOP,
    // one sample per pass: y = sum of h[i] x[n-i], oldest product first
    /* 0B */ IN(X0, PORT),              // MAIN
    /* 0C */ ZAC,
    /* 0D */ LT(X0 + 7),
    /* 0E */ MPY(H0 + 7),
    /* 0F */ LTD(X0 + 6), MPY(H0 + 6),
    /* 11 */ LTD(X0 + 5), MPY(H0 + 5),
    /* 13 */ LTD(X0 + 4), MPY(H0 + 4),
    /* 15 */ LTD(X0 + 3), MPY(H0 + 3),
    /* 17 */ LTD(X0 + 2), MPY(H0 + 2),
    /* 19 */ LTD(X0 + 1), MPY(H0 + 1),
    /* 1B */ LTD(X0 + 0), MPY(H0 + 0),
    /* 1D */ APAC,
    /* 1E */ SACH(Y, 1),                // Q30 sum to Q15
    /* 1F */ OUT(Y, PORT),
    /* 20 */ B, MAIN,
    /* 22 */ w(COEFFICIENTS[0]), w(COEFFICIENTS[1]), w(COEFFICIENTS[2]), w(COEFFICIENTS[3]),
    /* 26 */ w(COEFFICIENTS[4]), w(COEFFICIENTS[5]), w(COEFFICIENTS[6]), w(COEFFICIENTS[7]),
};
constexpr int32_t PROGRAM_WORDS = (int32_t)(sizeof PROGRAM / sizeof PROGRAM[0]);
static_assert(PROGRAM[INIT_LOOP] == LARP(1) && PROGRAM[MAIN] == IN(X0, PORT) && PROGRAM_WORDS == TABLE + TAPS,
              "labels match the listing");

constexpr int32_t SETUP_CYCLES = 6 + TAPS * 5 + (TAPS - 1) * 2 + 1;
constexpr int32_t SAMPLE_CYCLES = 25;           // IN to B
constexpr int SAMPLE_INSTRUCTIONS = 22;

}  // namespace dsp_fir
