// dsp_step: the interrupt entry, the fetch and decode of one instruction and
// the effect of every instruction class.
#include "dsp.h"
#include "dsp_operand.h"

#define DSP_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define DSP_NOINLINE __attribute__((noinline))

namespace {

enum : unsigned {
    DSP_WORD_MPY_HIGH = 0x6D,       // high byte of MPY
    DSP_WORD_MPYK_MASK = 0xE0,      // MPYK: high byte 0x80-0x9F
    DSP_WORD_MPYK_HIGH = 0x80,
    DSP_WORD_EINT = 0x7F82,         // only this EINT word holds an interrupt back
    DSP_GROUP_CODE_MASK = 0x1F,
    DSP_SHIFT_FIELD = 8,            // bits 8-11: shift; bits 8-10: port or SACH shift
    DSP_SHIFT_MASK = 0xF,
    DSP_PORT_MASK = 0x7,
    DSP_BYTE_CONSTANT = 0x00FF,     // LACK, LARK
    DSP_MPYK_CONSTANT = 0x1FFF,     // 13-bit signed constant
    DSP_MPYK_SIGN = 0x1000,
    DSP_HALF_SHIFT = 16,
    DSP_SUBC_SHIFT = 15,
};

enum : uint16_t {
    DSP_ST_KEEP_ON_BV = 0x6101,     // OVM, INTM, ARP, DP: BV taken clears OV
};

const int32_t DSP_PRODUCT_MIN_SQUARE = 0x40000000;  // 0x8000 x 0x8000
const int32_t DSP_PRODUCT_WRAPPED = (int32_t)0xC0000000u;

DSP_INLINE int32_t dsp_wrap(uint32_t value) { return (int32_t)value; }

// Bits 8-11 of the word: the operand shift of ADD, SUB and LAC.
DSP_INLINE unsigned dsp_shift(unsigned word) { return (word >> DSP_SHIFT_FIELD) & DSP_SHIFT_MASK; }

// Bit 8: the auxiliary register of SAR, LAR and LARK.
DSP_INLINE unsigned dsp_register(unsigned word) { return (word >> DSP_SHIFT_FIELD) & 1u; }

// Bits 8-10: the port of IN and OUT, the shift of SACH.
DSP_INLINE int dsp_port(unsigned word) { return (int)((word >> DSP_SHIFT_FIELD) & DSP_PORT_MASK); }

// DP = bit 0 of bit (LDPK, LDP).
DSP_INLINE void dsp_set_dp(Dsp* dsp, unsigned bit)
{
    dsp->st = (bit & 1u) ? (uint16_t)(dsp->st | DSP_ST_DP | DSP_ST_ONES)
                         : (uint16_t)((dsp->st & ~DSP_ST_DP) | DSP_ST_ONES);
}

// acc += v (wrapping at 32 bits), then the overflow rule.
DSP_INLINE void dsp_add_to_acc(Dsp* dsp, int32_t v)
{
    dsp->acc_before = dsp->acc;
    dsp->acc = dsp_wrap((uint32_t)dsp->acc + (uint32_t)v);
    dsp_add_overflow(dsp, v);
}

// acc -= v (wrapping at 32 bits), then the overflow rule.
DSP_INLINE void dsp_sub_from_acc(Dsp* dsp, int32_t v)
{
    dsp->acc_before = dsp->acc;
    dsp->acc = dsp_wrap((uint32_t)dsp->acc - (uint32_t)v);
    dsp_sub_overflow(dsp, v);
}

DSP_INLINE int32_t dsp_multiply(int32_t t, int32_t v)
{
    int32_t product = t * v;    // 16 x 16 bits: never overflows 32
    return product == DSP_PRODUCT_MIN_SQUARE ? DSP_PRODUCT_WRAPPED : product;
}

// The word after a two-word instruction, as a program address.
DSP_INLINE uint16_t dsp_target(const Dsp* dsp, unsigned pc)
{
    return (uint16_t)(dsp->program[pc & DSP_PROGRAM_MASK] & DSP_PROGRAM_MASK);
}

// The step's cycles: entry cycles plus base, base once more for a taken
// conditional branch, and never 0.
DSP_INLINE int32_t dsp_cycles(int32_t entry, int32_t base, int32_t taken)
{
    int32_t cycles = entry + (taken ? 2 * base : base);
    return cycles ? cycles : 1;
}

// The interrupt entry is held back for one instruction after MPY, MPYK and
// the word 0x7F82, and by INTM.
DSP_INLINE bool dsp_interrupt_due(const Dsp* dsp)
{
    unsigned op = dsp->opcode;
    unsigned high = op >> 8;
    return !(dsp->st & DSP_ST_INTM) && high != DSP_WORD_MPY_HIGH &&
           (high & DSP_WORD_MPYK_MASK) != DSP_WORD_MPYK_HIGH && op != DSP_WORD_EINT;
}

// The instructions that call the board run out of line, so that the common
// path keeps no registers across calls.
DSP_NOINLINE int32_t dsp_exec_in(Dsp* dsp, int32_t cycles)
{
    // The callback runs before the destination address is formed.
    uint16_t w = dsp->in_callback(dsp->user, dsp_port(dsp->opcode));
    dsp->alu = w;
    dsp_store_operand(dsp, w);
    return cycles;
}

DSP_NOINLINE int32_t dsp_exec_out(Dsp* dsp, int32_t cycles)
{
    dsp_fetch_operand(dsp, 0, false);
    dsp->out_callback(dsp->user, dsp_port(dsp->opcode), (uint16_t)dsp->alu);
    return cycles;
}

DSP_NOINLINE int32_t dsp_exec_bioz(Dsp* dsp, int32_t entry, int32_t base)
{
    dsp_branch_if(dsp, dsp->bio_callback(dsp->user) != 0);
    return dsp_cycles(entry, base, dsp->branch_taken);
}

// Fetches, decodes and executes one instruction; entry is the cycles already
// spent on an interrupt entry in this step (a constant at each call).
DSP_INLINE int32_t dsp_execute(Dsp* dsp, int32_t entry)
{
    unsigned pc = dsp->pc;
    dsp->inst_addr = (uint16_t)pc;
    unsigned word = dsp->program[pc & DSP_PROGRAM_MASK];
    dsp->opcode = (uint16_t)word;
    pc = (pc + 1) & DSP_PROGRAM_MASK;
    dsp->pc = (uint16_t)pc;

    unsigned high = word >> 8;
    unsigned op_class, base;
    if (DSP_UNLIKELY(high == DSP_GROUP_7F)) {
        op_class = dsp_op7f_class[word & DSP_GROUP_CODE_MASK];
        base = dsp_op7f_cycles[word & DSP_GROUP_CODE_MASK];
    } else {
        op_class = dsp_op_class[high];
        base = dsp_op_cycles[high];
    }
    dsp->branch_taken = 0;

    const int32_t cycles = entry + (int32_t)base;

    // The tables hold classes 0-63 only, and every one has its case: the mask
    // lets the switch go without a range check.
    static_assert(DSP_OP_CLASSES == 64, "one case per class");
    switch (op_class & (DSP_OP_CLASSES - 1)) {
    case DSP_OP_ADD:
        dsp_fetch_operand(dsp, dsp_shift(word), true);
        dsp_add_to_acc(dsp, dsp->alu);
        return cycles;
    case DSP_OP_SUB:
        dsp_fetch_operand(dsp, dsp_shift(word), true);
        dsp_sub_from_acc(dsp, dsp->alu);
        return cycles;
    case DSP_OP_LAC:
        dsp_fetch_operand(dsp, dsp_shift(word), true);
        dsp->acc = dsp->alu;
        return cycles;
    case DSP_OP_SAR0:
    case DSP_OP_SAR1:
        dsp_store_ar(dsp, dsp_register(word));
        return cycles;
    case DSP_OP_LAR0:
    case DSP_OP_LAR1:
        dsp_fetch_operand(dsp, 0, false);
        dsp->ar[dsp_register(word)] = (uint16_t)dsp->alu;
        return cycles;
    case DSP_OP_IN:
        return dsp_exec_in(dsp, cycles);
    case DSP_OP_OUT:
        return dsp_exec_out(dsp, cycles);
    case DSP_OP_SACL:
        dsp_store_operand(dsp, (uint16_t)dsp->acc);
        return cycles;
    case DSP_OP_SACH:
        dsp_store_operand(dsp, (uint16_t)(((uint32_t)dsp->acc << dsp_port(word)) >> DSP_HALF_SHIFT));
        return cycles;
    case DSP_OP_ADDH: {
        dsp->acc_before = dsp->acc;
        dsp_fetch_operand(dsp, 0, false);
        uint32_t old_high = (uint32_t)dsp->acc >> DSP_HALF_SHIFT;
        uint32_t new_high = (old_high + (uint32_t)dsp->alu) & 0xFFFFu;
        uint32_t low = (uint32_t)dsp->acc & 0xFFFFu;
        // Only a non-negative high half turning negative counts as overflow.
        if ((new_high ^ old_high) & ~old_high & 0x8000u) {
            dsp->st |= DSP_ST_OV | DSP_ST_ONES;
            if (dsp->st & DSP_ST_OVM) new_high = (old_high & 0x8000u) ? 0x8000u : 0x7FFFu;
        }
        dsp->acc = dsp_wrap((new_high << DSP_HALF_SHIFT) | low);
        return cycles;
    }
    case DSP_OP_ADDS:
        dsp_fetch_operand(dsp, 0, false);
        dsp_add_to_acc(dsp, dsp->alu);
        return cycles;
    case DSP_OP_SUBH:
        dsp_fetch_operand(dsp, DSP_HALF_SHIFT, false);
        dsp_sub_from_acc(dsp, dsp->alu);
        return cycles;
    case DSP_OP_SUBS:
        dsp_fetch_operand(dsp, 0, false);
        dsp_sub_from_acc(dsp, dsp->alu);
        return cycles;
    case DSP_OP_SUBC: {
        dsp->acc_before = dsp->acc;
        dsp_fetch_operand(dsp, DSP_SUBC_SHIFT, false);
        uint32_t acc = (uint32_t)dsp->acc;
        int32_t d = dsp_wrap(acc - (uint32_t)dsp->alu);
        dsp->acc = d >= 0 ? dsp_wrap(2u * (uint32_t)d + 1u) : dsp_wrap(2u * acc);
        return cycles;
    }
    case DSP_OP_ZALH:
        dsp_fetch_operand(dsp, 0, false);
        dsp->acc = dsp_wrap((uint32_t)dsp->alu << DSP_HALF_SHIFT);
        return cycles;
    case DSP_OP_ZALS:
        dsp_fetch_operand(dsp, 0, false);
        dsp->acc = dsp->alu;
        return cycles;
    case DSP_OP_TBLR:
        dsp_store_operand(dsp, dsp->program[(uint32_t)dsp->acc & DSP_PROGRAM_MASK]);
        dsp->stack[0] = dsp->stack[1];
        return cycles;
    case DSP_OP_MAR:
        if (word & DSP_ADDR_INDIRECT) {
            dsp_modify_ar(dsp);
            dsp_update_arp(dsp);
        }
        return cycles;
    case DSP_OP_DMOV:
        dsp_fetch_operand(dsp, 0, false);
        dsp->data[(dsp->data_addr + 1u) & DSP_DATA_MASK] = (uint16_t)dsp->alu;
        return cycles;
    case DSP_OP_LT:
        dsp_fetch_operand(dsp, 0, false);
        dsp->t = (uint16_t)dsp->alu;
        return cycles;
    case DSP_OP_LTD:
        dsp_fetch_operand(dsp, 0, false);
        dsp->t = (uint16_t)dsp->alu;
        dsp->data[(dsp->data_addr + 1u) & DSP_DATA_MASK] = (uint16_t)dsp->alu;
        dsp_add_to_acc(dsp, dsp->p);
        return cycles;
    case DSP_OP_LTA:
        dsp_fetch_operand(dsp, 0, false);
        dsp->t = (uint16_t)dsp->alu;
        dsp_add_to_acc(dsp, dsp->p);
        return cycles;
    case DSP_OP_MPY:
        dsp_fetch_operand(dsp, 0, false);
        dsp->p = dsp_multiply((int16_t)dsp->t, (int16_t)dsp->alu);
        return cycles;
    case DSP_OP_LDPK:
        dsp_set_dp(dsp, word);
        return cycles;
    case DSP_OP_LDP:
        dsp_fetch_operand(dsp, 0, false);
        dsp_set_dp(dsp, (unsigned)dsp->alu);
        return cycles;
    case DSP_OP_LARK0:
    case DSP_OP_LARK1:
        dsp->ar[dsp_register(word)] = (uint16_t)(word & DSP_BYTE_CONSTANT);
        return cycles;
    case DSP_OP_XOR:
        dsp_fetch_operand(dsp, 0, false);
        dsp->acc ^= dsp->alu;
        return cycles;
    case DSP_OP_AND:
        dsp_fetch_operand(dsp, 0, false);
        dsp->acc &= dsp->alu;
        return cycles;
    case DSP_OP_OR:
        dsp_fetch_operand(dsp, 0, false);
        dsp->acc |= dsp->alu;
        return cycles;
    case DSP_OP_LST: {
        // An indirect LST leaves ARP to the loaded word; INTM keeps its value.
        uint16_t old_st = dsp->st;
        if (word & DSP_ADDR_INDIRECT) dsp->opcode = (uint16_t)(word | DSP_ADDR_KEEP_ARP);
        dsp_fetch_operand(dsp, 0, false);
        dsp->opcode = (uint16_t)word;
        dsp->st = (uint16_t)(((uint32_t)dsp->alu & ~(uint32_t)DSP_ST_INTM) | (old_st & DSP_ST_INTM) |
                             DSP_ST_ONES);
        return cycles;
    }
    case DSP_OP_SST: {
        // Direct SST always writes page 1; indirect SST never loads ARP.
        unsigned addr;
        if (word & DSP_ADDR_INDIRECT) {
            addr = dsp->ar[dsp_arp(dsp)] & DSP_DATA_MASK;
            dsp->data_addr = (uint8_t)addr;
            dsp_modify_ar(dsp);
        } else {
            addr = DSP_PAGE_WORDS | (word & DSP_ADDR_OFFSET);
            dsp->data_addr = (uint8_t)addr;
        }
        dsp->data[addr] = dsp->st;
        return cycles;
    }
    case DSP_OP_TBLW:
        dsp_fetch_operand(dsp, 0, false);
        dsp->program[(uint32_t)dsp->acc & DSP_PROGRAM_MASK] = (uint16_t)dsp->alu;
        dsp->stack[0] = dsp->stack[1];
        return cycles;
    case DSP_OP_LACK:
        dsp->acc = (int32_t)(word & DSP_BYTE_CONSTANT);
        return cycles;
    case DSP_OP_MPYK: {
        int32_t k = (int32_t)(word & DSP_MPYK_CONSTANT);
        if (k & DSP_MPYK_SIGN) k -= DSP_MPYK_CONSTANT + 1;
        dsp->p = (int16_t)dsp->t * k;
        return cycles;
    }
    case DSP_OP_BANZ: {
        uint16_t& r = dsp->ar[dsp_arp(dsp)];
        dsp_branch_if(dsp, (r & DSP_AR_COUNT_MASK) != 0);
        r = dsp_ar_count(r, r - 1u);
        return dsp_cycles(entry, (int32_t)base, dsp->branch_taken);
    }
    case DSP_OP_BV: {
        bool overflow = (dsp->st & DSP_ST_OV) != 0;
        if (overflow) dsp->st = (uint16_t)((dsp->st & DSP_ST_KEEP_ON_BV) | DSP_ST_ONES);
        dsp_branch_if(dsp, overflow);
        return dsp_cycles(entry, (int32_t)base, dsp->branch_taken);
    }
    case DSP_OP_BIOZ:
        return dsp_exec_bioz(dsp, entry, (int32_t)base);
    case DSP_OP_CALL:
        dsp_push(dsp, (uint16_t)((pc + 1) & DSP_PROGRAM_MASK));
        dsp->pc = dsp_target(dsp, pc);
        return cycles;
    case DSP_OP_B:
        dsp->pc = dsp_target(dsp, pc);
        return cycles;
    case DSP_OP_BLZ:
        dsp_branch_if(dsp, dsp->acc < 0);
        return dsp_cycles(entry, (int32_t)base, dsp->branch_taken);
    case DSP_OP_BLEZ:
        dsp_branch_if(dsp, dsp->acc <= 0);
        return dsp_cycles(entry, (int32_t)base, dsp->branch_taken);
    case DSP_OP_BGZ:
        dsp_branch_if(dsp, dsp->acc > 0);
        return dsp_cycles(entry, (int32_t)base, dsp->branch_taken);
    case DSP_OP_BGEZ:
        dsp_branch_if(dsp, dsp->acc >= 0);
        return dsp_cycles(entry, (int32_t)base, dsp->branch_taken);
    case DSP_OP_BNZ:
        dsp_branch_if(dsp, dsp->acc != 0);
        return dsp_cycles(entry, (int32_t)base, dsp->branch_taken);
    case DSP_OP_BZ:
        dsp_branch_if(dsp, dsp->acc == 0);
        return dsp_cycles(entry, (int32_t)base, dsp->branch_taken);
    case DSP_OP_DINT:
        dsp->st |= DSP_ST_INTM | DSP_ST_ONES;
        return cycles;
    case DSP_OP_EINT:
        dsp->st = (uint16_t)((dsp->st & ~DSP_ST_INTM) | DSP_ST_ONES);
        return cycles;
    case DSP_OP_ABS:
        if (dsp->acc < 0) {
            dsp->acc = dsp_wrap(0u - (uint32_t)dsp->acc);   // INT32_MIN stays INT32_MIN
            if ((dsp->st & DSP_ST_OVM) && dsp->acc == INT32_MIN) dsp->acc = INT32_MAX;
        }
        return cycles;
    case DSP_OP_ZAC:
        dsp->acc = 0;
        return cycles;
    case DSP_OP_ROVM:
        dsp->st = (uint16_t)((dsp->st & ~DSP_ST_OVM) | DSP_ST_ONES);
        return cycles;
    case DSP_OP_SOVM:
        dsp->st |= DSP_ST_OVM | DSP_ST_ONES;
        return cycles;
    case DSP_OP_CALA:
        dsp_push(dsp, (uint16_t)pc);
        dsp->pc = (uint16_t)((uint32_t)dsp->acc & DSP_PROGRAM_MASK);
        return cycles;
    case DSP_OP_RET:
        dsp->pc = dsp_pop(dsp);
        return cycles;
    case DSP_OP_PAC:
        dsp->acc = dsp->p;
        return cycles;
    case DSP_OP_APAC:
        dsp_add_to_acc(dsp, dsp->p);
        return cycles;
    case DSP_OP_SPAC:
        dsp_sub_from_acc(dsp, dsp->p);
        return cycles;
    case DSP_OP_PUSH:
        dsp_push(dsp, (uint16_t)dsp->acc);
        return cycles;
    case DSP_OP_POP:
        dsp->acc = dsp_pop(dsp);
        return cycles;
    case DSP_OP_NONE:
    case DSP_OP_GROUP_7F:
    case DSP_OP_NOP:
        // Only pc advances.
        return dsp_cycles(entry, (int32_t)base, 0);
    }
    __builtin_unreachable();
}

DSP_NOINLINE int32_t dsp_enter_interrupt_and_execute(Dsp* dsp)
{
    dsp->int_request = 0;
    dsp->st |= DSP_ST_INTM | DSP_ST_ONES;
    dsp_push(dsp, (uint16_t)(dsp->pc & DSP_PROGRAM_MASK));
    dsp->pc = DSP_INT_VECTOR;
    return dsp_execute(dsp, DSP_INT_CYCLES);
}

}  // namespace

int32_t dsp_step(Dsp* dsp)
{
    if (DSP_UNLIKELY(dsp->int_request) && dsp_interrupt_due(dsp)) return dsp_enter_interrupt_and_execute(dsp);
    return dsp_execute(dsp, 0);
}
