// The four decode tables: instruction class and base cycles by the word's high
// byte, and for the 0x7F group by its bits 0-4.
#include "dsp.h"
#include <string.h>

// Expands two compact lists, one of high-byte ranges and one of 0x7F-group codes, into flat arrays
// that are indexed directly by opcode bits. The build fills the separate class and cycle arrays
// first, then derives the paired decode arrays from them, so the two forms can differ only where
// dsp_decode_entry adjusts a cycle count. The arrays start out zeroed, so dsp_build_tables has to
// run before a lookup means anything.
uint8_t dsp_op_class[256];
uint8_t dsp_op_cycles[256];
uint8_t dsp_op7f_class[DSP_GROUP_7F_CODES];
uint8_t dsp_op7f_cycles[DSP_GROUP_7F_CODES];
int dsp_tables_built;
DspDecode dsp_op_decode[256];
DspDecode dsp_op7f_decode[DSP_GROUP_7F_CODES];

namespace {

// The rows do not overlap, so their order is free; if two did, the later row would win.
struct DspOpRange {
    uint8_t first, last;        // high bytes, inclusive
    uint8_t op_class;
    uint8_t cycles;
};

struct DspGroupCode {
    // Used as an array index without a check, so it must stay below DSP_GROUP_7F_CODES.
    uint8_t code;               // bits 0-4
    uint8_t op_class;
    uint8_t cycles;
};

// Every high byte not listed is class 0 with 0 cycles.
const DspOpRange dsp_op_ranges[] = {
    //  high bytes    class             cycles
    { 0x00, 0x0F, DSP_OP_ADD,       1 },
    { 0x10, 0x1F, DSP_OP_SUB,       1 },
    { 0x20, 0x2F, DSP_OP_LAC,       1 },
    { 0x30, 0x30, DSP_OP_SAR0,      1 },
    { 0x31, 0x31, DSP_OP_SAR1,      1 },
    { 0x38, 0x38, DSP_OP_LAR0,      1 },
    { 0x39, 0x39, DSP_OP_LAR1,      1 },
    { 0x40, 0x47, DSP_OP_IN,        2 },
    { 0x48, 0x4F, DSP_OP_OUT,       2 },
    { 0x50, 0x50, DSP_OP_SACL,      1 },
    { 0x58, 0x5F, DSP_OP_SACH,      1 },
    { 0x60, 0x60, DSP_OP_ADDH,      1 },
    { 0x61, 0x61, DSP_OP_ADDS,      1 },
    { 0x62, 0x62, DSP_OP_SUBH,      1 },
    { 0x63, 0x63, DSP_OP_SUBS,      1 },
    { 0x64, 0x64, DSP_OP_SUBC,      1 },
    { 0x65, 0x65, DSP_OP_ZALH,      1 },
    { 0x66, 0x66, DSP_OP_ZALS,      1 },
    { 0x67, 0x67, DSP_OP_TBLR,      3 },
    { 0x68, 0x68, DSP_OP_MAR,       1 },
    { 0x69, 0x69, DSP_OP_DMOV,      1 },
    { 0x6A, 0x6A, DSP_OP_LT,        1 },
    { 0x6B, 0x6B, DSP_OP_LTD,       1 },
    { 0x6C, 0x6C, DSP_OP_LTA,       1 },
    { 0x6D, 0x6D, DSP_OP_MPY,       1 },
    { 0x6E, 0x6E, DSP_OP_LDPK,      1 },
    { 0x6F, 0x6F, DSP_OP_LDP,       1 },
    { 0x70, 0x70, DSP_OP_LARK0,     1 },
    { 0x71, 0x71, DSP_OP_LARK1,     1 },
    { 0x78, 0x78, DSP_OP_XOR,       1 },
    { 0x79, 0x79, DSP_OP_AND,       1 },
    { 0x7A, 0x7A, DSP_OP_OR,        1 },
    { 0x7B, 0x7B, DSP_OP_LST,       1 },
    { 0x7C, 0x7C, DSP_OP_SST,       1 },
    { 0x7D, 0x7D, DSP_OP_TBLW,      3 },
    { 0x7E, 0x7E, DSP_OP_LACK,      1 },
    { 0x7F, 0x7F, DSP_OP_GROUP_7F,  0 },
    { 0x80, 0x9F, DSP_OP_MPYK,      1 },
    { 0xF4, 0xF4, DSP_OP_BANZ,      1 },
    { 0xF5, 0xF5, DSP_OP_BV,        1 },
    { 0xF6, 0xF6, DSP_OP_BIOZ,      1 },
    { 0xF8, 0xF8, DSP_OP_CALL,      2 },
    { 0xF9, 0xF9, DSP_OP_B,         2 },
    { 0xFA, 0xFA, DSP_OP_BLZ,       1 },
    { 0xFB, 0xFB, DSP_OP_BLEZ,      1 },
    { 0xFC, 0xFC, DSP_OP_BGZ,       1 },
    { 0xFD, 0xFD, DSP_OP_BGEZ,      1 },
    { 0xFE, 0xFE, DSP_OP_BNZ,       1 },
    { 0xFF, 0xFF, DSP_OP_BZ,        1 },
};

// The words 0x7F80 plus these codes; every code not listed is class 0 with 0 cycles.
const DspGroupCode dsp_group_codes[] = {
    // bits 0-4  class        cycles
    { 0x00, DSP_OP_NOP,   1 },
    { 0x01, DSP_OP_DINT,  1 },
    { 0x02, DSP_OP_EINT,  1 },
    { 0x08, DSP_OP_ABS,   1 },
    { 0x09, DSP_OP_ZAC,   1 },
    { 0x0A, DSP_OP_ROVM,  1 },
    { 0x0B, DSP_OP_SOVM,  1 },
    { 0x0C, DSP_OP_CALA,  2 },
    { 0x0D, DSP_OP_RET,   2 },
    { 0x0E, DSP_OP_PAC,   1 },
    { 0x0F, DSP_OP_APAC,  1 },
    { 0x10, DSP_OP_SPAC,  1 },
    { 0x1C, DSP_OP_PUSH,  2 },
    { 0x1D, DSP_OP_POP,   2 },
};

// A word of no effect costs 1 cycle on its own (a step never costs 0).
DspDecode dsp_decode_entry(uint8_t op_class, uint8_t cycles)
{
    // Both tests matter: the 0x7F row also has 0 cycles but carries a class, so it keeps its 0 and
    // the cost comes from the group table. The word 0x7F8D, for example, has code 0x0D and costs
    // the 2 cycles of DSP_OP_RET.
    if (op_class == DSP_OP_NONE && cycles == 0) cycles = 1;
    return DspDecode{ op_class, cycles };
}

}  // namespace

void dsp_build_tables(void)
{
    // The lists write only the slots they name, so clearing first is what gives the others their
    // class 0 and 0 cycles, on a repeated build too.
    memset(dsp_op_class, 0, sizeof dsp_op_class);
    memset(dsp_op_cycles, 0, sizeof dsp_op_cycles);
    memset(dsp_op7f_class, 0, sizeof dsp_op7f_class);
    memset(dsp_op7f_cycles, 0, sizeof dsp_op7f_cycles);
    for (const DspOpRange& r : dsp_op_ranges) {
        // The counter must be wider than 8 bits: the last row ends at 0xFF, and a uint8_t would
        // wrap to 0 and never leave the loop.
        for (unsigned hi = r.first; hi <= r.last; hi++) {
            dsp_op_class[hi] = r.op_class;
            dsp_op_cycles[hi] = r.cycles;
        }
    }
    for (const DspGroupCode& g : dsp_group_codes) {
        dsp_op7f_class[g.code] = g.op_class;
        dsp_op7f_cycles[g.code] = g.cycles;
    }
    // Has to follow both fill loops, since it reads their results: high byte 0x40 becomes the pair
    // DSP_OP_IN, 2.
    for (unsigned hi = 0; hi < 256; hi++) dsp_op_decode[hi] = dsp_decode_entry(dsp_op_class[hi], dsp_op_cycles[hi]);
    for (unsigned code = 0; code < DSP_GROUP_7F_CODES; code++)
        dsp_op7f_decode[code] = dsp_decode_entry(dsp_op7f_class[code], dsp_op7f_cycles[code]);
    // Set last, once all six arrays are filled. It is not tested here, so another call rebuilds
    // everything with the same result.
    dsp_tables_built = 1;
}
