// dsp_step and dsp_run: the interrupt entry, the fetch and decode of each
// instruction and the effect of every instruction class, in one step loop.
#include "dsp.h"
#include "dsp_operand.h"

#define DSP_NOINLINE __attribute__((noinline))
// The step loop holds the addresses of its labels, so it is never inlined;
// each class's code ends with its own copy of the next fetch and jump, which
// GCC's cross-jumping would merge back into one.
#if defined(__clang__)
#  define DSP_STEP_LOOP __attribute__((noinline))
#else
#  define DSP_STEP_LOOP __attribute__((noinline, optimize("no-crossjumping")))
#endif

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

DSP_INLINE int32_t dsp_multiply(int32_t t, int32_t v)
{
    int32_t product = t * v;    // 16 x 16 bits: never overflows 32
    return product == DSP_PRODUCT_MIN_SQUARE ? DSP_PRODUCT_WRAPPED : product;
}

// The interrupt entry is held back for one instruction after MPY, MPYK and
// the word 0x7F82 (op, the word executed last), and by INTM.
DSP_INLINE bool dsp_interrupt_due(uint16_t st, unsigned op)
{
    unsigned high = op >> 8;
    return !(st & DSP_ST_INTM) && high != DSP_WORD_MPY_HIGH &&
           (high & DSP_WORD_MPYK_MASK) != DSP_WORD_MPYK_HIGH && op != DSP_WORD_EINT;
}

// The cycles the interrupt entry adds to the step of the word it leads to.
// dsp_op_decode counts a word of no effect as 1 cycle, its cost alone; after
// an entry such a word adds nothing to the entry's own cycles.
DSP_INLINE int32_t dsp_entry_cycles(unsigned word)
{
    unsigned high = word >> 8;
    unsigned base = high == DSP_GROUP_7F ? dsp_op7f_cycles[word & DSP_GROUP_CODE_MASK] : dsp_op_cycles[high];
    return base == 0 ? DSP_INT_CYCLES - 1 : DSP_INT_CYCLES;
}

// The address of the instruction just fetched, when pc is the one after it.
DSP_INLINE unsigned dsp_fetched_at(unsigned pc) { return (pc - 1u) & DSP_PROGRAM_MASK; }

// IN, OUT and BIOZ reach the board through a callback. They finish their
// step on the record alone, which the step loop brings up to date before
// them and reads back after, so a callback sees the record as the step
// leaves it and may change it.
DSP_NOINLINE void dsp_exec_in(Dsp* dsp)
{
    // The callback runs before the destination address is formed.
    uint16_t w = dsp->in_callback(dsp->user, dsp_port(dsp->opcode));
    dsp->alu = w;
    dsp_store_operand(dsp, w);
}

DSP_NOINLINE void dsp_exec_out(Dsp* dsp)
{
    dsp_fetch_operand(dsp, 0, false);
    dsp->out_callback(dsp->user, dsp_port(dsp->opcode), (uint16_t)dsp->alu);
}

DSP_NOINLINE void dsp_exec_bioz(Dsp* dsp)
{
    dsp_branch_if(dsp, dsp->bio_callback(dsp->user) != 0);
}

// The start of a step: the interrupt entry when one is due (watched for only
// when watch), the fetch, the decode and the jump to the class's code.
#define DSP_NEXT_STEP()                                                                 \
    do {                                                                                \
        if ((single || watch) && DSP_UNLIKELY(dsp->int_request) &&                      \
            dsp_interrupt_due(dsp->st, word)) {                                         \
            dsp->int_request = 0;                                                       \
            dsp->st |= DSP_ST_INTM | DSP_ST_ONES;                                       \
            dsp_push(dsp, (uint16_t)(pc & DSP_PROGRAM_MASK));                           \
            pc = DSP_INT_VECTOR;                                                        \
            budget -= dsp_entry_cycles(program[DSP_INT_VECTOR]);                        \
        }                                                                               \
        word = program[single ? pc & DSP_PROGRAM_MASK : pc];                            \
        if (single) {                                                                   \
            dsp->inst_addr = (uint16_t)pc;                                              \
            dsp->opcode = (uint16_t)word;                                               \
            dsp->branch_taken = 0;                                                      \
        }                                                                               \
        pc = (pc + 1) & DSP_PROGRAM_MASK;                                               \
        decode = dsp_op_decode[word >> 8];                                              \
        budget -= decode.cycles;                                                        \
        goto *handlers[decode.op_class];                                                \
    } while (0)

// The end of a step: the next one, or the end of the run. After a jump
// (DSP_END_JUMP) the address of the instruction is in inst; else it is the
// one before pc.
#define DSP_END_STEP                                    \
    do {                                                \
        if (single || budget <= 0) goto done;           \
        DSP_NEXT_STEP();                                \
    } while (0)
#define DSP_END_JUMP                                    \
    do {                                                \
        if (single || budget <= 0) goto done_jump;      \
        DSP_NEXT_STEP();                                \
    } while (0)

// IN, OUT and BIOZ: the locals go to the record, the step finishes there,
// and the locals are read back. Like every step, it counts its base cycles
// once more when branch_taken is set after it (a taken BIOZ, or a callback
// that set it). A run ends here, with the record up to date, when the
// budget is spent, and returns early to dsp_run when the callback has left
// a pc wider than 12 bits or, when the run does not watch for interrupts,
// raised a request.
#define DSP_CALLBACK_STEP(exec)                                                         \
    do {                                                                                \
        dsp->pc = (uint16_t)pc;                                                         \
        dsp->acc = acc;                                                                 \
        if (!single) {                                                                  \
            dsp->inst_addr = (uint16_t)dsp_fetched_at(pc);                              \
            dsp->opcode = (uint16_t)word;                                               \
            dsp->branch_taken = 0;                                                      \
        }                                                                               \
        exec;                                                                           \
        if (dsp->branch_taken) budget -= decode.cycles;                                 \
        if (single) return -budget;                                                     \
        if (budget <= 0 || dsp->pc > DSP_PROGRAM_MASK || (!watch && dsp->int_request))  \
            return budget;                                                              \
        pc = dsp->pc;                                                                   \
        word = dsp->opcode;                                                             \
        page = dsp_page(dsp->st);                                                       \
        acc = dsp->acc;                                                                 \
        DSP_NEXT_STEP();                                                                \
    } while (0)

// Runs steps until budget is spent and returns what is left, or, when
// single, runs one step from a budget of 0 and returns its cycles.
// A run keeps pc, the word and acc in locals, with the data page of DP
// (LDPK, LDP and LST change it); every other field is read and written in
// the record where the instruction touches it. The locals go to the record
// before each callback and at the end, and so do the fields that every step
// rewrites: inst_addr (the address before pc, or inst after a jump), opcode
// and branch_taken. A single step writes inst_addr, opcode and branch_taken
// at the fetch and forms the page where it is used.
// Every step leaves pc 12 bits wide. A single step takes pc as the record
// holds it; a run starts from a 12-bit pc only (dsp_run sees to it). When a
// run does not watch, int_request is 0 at its start, and only a callback can
// raise it.
// Each class's code ends by going straight on to the next step's fetch and
// jump, one copy per class, which keeps the jumps apart for the branch
// predictor and the locals in registers.
template <bool single, bool watch>
DSP_STEP_LOOP int32_t dsp_run_steps(Dsp* dsp, int32_t budget)
{
    uint16_t* const program = dsp->program;
    size_t pc = dsp->pc;                    // pc and word index tables as they stand
    if (!single && pc > DSP_PROGRAM_MASK) __builtin_unreachable();
    unsigned inst = 0;                      // after a jump: the address of the instruction
    size_t word = dsp->opcode;
    unsigned page = single ? 0 : dsp_page(dsp->st);
    const auto data_page = [&] { return single ? dsp_page(dsp->st) : page; };
    int32_t acc = dsp->acc;
    int32_t taken = 0;
    bool condition;
    DspDecode decode;

    // The code of each class, in class order.
    static const void* const handlers[DSP_OP_CLASSES] = {
        &&op_none, &&op_add, &&op_sub, &&op_lac, &&op_sar0, &&op_sar1, &&op_lar0, &&op_lar1, &&op_in,
        &&op_out, &&op_sacl, &&op_sach, &&op_addh, &&op_adds, &&op_subh, &&op_subs, &&op_subc, &&op_zalh,
        &&op_zals, &&op_tblr, &&op_mar, &&op_dmov, &&op_lt, &&op_ltd, &&op_lta, &&op_mpy, &&op_ldpk, &&op_ldp,
        &&op_lark0, &&op_lark1, &&op_xor, &&op_and, &&op_or, &&op_lst, &&op_sst, &&op_tblw, &&op_lack,
        &&op_group_7f, &&op_mpyk, &&op_banz, &&op_bv, &&op_bioz, &&op_call, &&op_b, &&op_blz, &&op_blez,
        &&op_bgz, &&op_bgez, &&op_bnz, &&op_bz, &&op_nop, &&op_dint, &&op_eint, &&op_abs, &&op_zac, &&op_rovm,
        &&op_sovm, &&op_cala, &&op_ret, &&op_pac, &&op_apac, &&op_spac, &&op_push, &&op_pop,
    };
    static_assert(DSP_OP_CLASSES == 64, "one label per class");

    DSP_NEXT_STEP();

    op_add:
        dsp_add_to(dsp, acc, dsp_fetch_by(dsp, word, data_page(), dsp_shift(word), true));
        DSP_END_STEP;
    op_sub:
        dsp_sub_from(dsp, acc, dsp_fetch_by(dsp, word, data_page(), dsp_shift(word), true));
        DSP_END_STEP;
    op_lac:
        acc = dsp_fetch_by(dsp, word, data_page(), dsp_shift(word), true);
        DSP_END_STEP;
    op_sar0:
    op_sar1:
        dsp_store_ar_by(dsp, word, data_page(), dsp_register(word));
        DSP_END_STEP;
    op_lar0:
    op_lar1:
        dsp->ar[dsp_register(word)] = (uint16_t)dsp_fetch_by(dsp, word, data_page(), 0, false);
        DSP_END_STEP;
    op_in:
        DSP_CALLBACK_STEP(dsp_exec_in(dsp));
    op_out:
        DSP_CALLBACK_STEP(dsp_exec_out(dsp));
    op_bioz:
        DSP_CALLBACK_STEP(dsp_exec_bioz(dsp));
    op_sacl:
        dsp_store_by(dsp, word, data_page(), (uint16_t)acc);
        DSP_END_STEP;
    op_sach:
        dsp_store_by(dsp, word, data_page(), (uint16_t)(((uint32_t)acc << dsp_port(word)) >> DSP_HALF_SHIFT));
        DSP_END_STEP;
    op_addh: {
        dsp->acc_before = acc;
        uint32_t v = (uint32_t)dsp_fetch_by(dsp, word, data_page(), 0, false);
        uint32_t old_high = (uint32_t)acc >> DSP_HALF_SHIFT;
        uint32_t new_high = (old_high + v) & 0xFFFFu;
        uint32_t low = (uint32_t)acc & 0xFFFFu;
        // Only a non-negative high half turning negative counts as overflow.
        if ((new_high ^ old_high) & ~old_high & 0x8000u) {
            dsp->st |= DSP_ST_OV | DSP_ST_ONES;
            if (dsp->st & DSP_ST_OVM) new_high = (old_high & 0x8000u) ? 0x8000u : 0x7FFFu;
        }
        acc = dsp_wrap((new_high << DSP_HALF_SHIFT) | low);
        DSP_END_STEP;
        }
    op_adds:
        dsp_add_to(dsp, acc, dsp_fetch_by(dsp, word, data_page(), 0, false));
        DSP_END_STEP;
    op_subh:
        dsp_sub_from(dsp, acc, dsp_fetch_by(dsp, word, data_page(), DSP_HALF_SHIFT, false));
        DSP_END_STEP;
    op_subs:
        dsp_sub_from(dsp, acc, dsp_fetch_by(dsp, word, data_page(), 0, false));
        DSP_END_STEP;
    op_subc: {
        dsp->acc_before = acc;
        uint32_t v = (uint32_t)dsp_fetch_by(dsp, word, data_page(), DSP_SUBC_SHIFT, false);
        int32_t d = dsp_wrap((uint32_t)acc - v);
        acc = d >= 0 ? dsp_wrap(2u * (uint32_t)d + 1u) : dsp_wrap(2u * (uint32_t)acc);
        DSP_END_STEP;
        }
    op_zalh:
        acc = dsp_wrap((uint32_t)dsp_fetch_by(dsp, word, data_page(), 0, false) << DSP_HALF_SHIFT);
        DSP_END_STEP;
    op_zals:
        acc = dsp_fetch_by(dsp, word, data_page(), 0, false);
        DSP_END_STEP;
    op_tblr:
        dsp_store_by(dsp, word, data_page(), program[(uint32_t)acc & DSP_PROGRAM_MASK]);
        dsp->stack[0] = dsp->stack[1];
        DSP_END_STEP;
    op_mar:
        if (word & DSP_ADDR_INDIRECT) {
            dsp_modify_ar_by(dsp, word);
            dsp_update_arp_by(dsp, word);
        }
        DSP_END_STEP;
    op_dmov: {
        unsigned addr = dsp_address_by(dsp, word, data_page());
        uint16_t v = dsp->data[addr];
        dsp->alu = v;
        dsp->data[(addr + 1u) & DSP_DATA_MASK] = v;
        DSP_END_STEP;
        }
    op_lt:
        dsp->t = (uint16_t)dsp_fetch_by(dsp, word, data_page(), 0, false);
        DSP_END_STEP;
    op_ltd: {
        unsigned addr = dsp_address_by(dsp, word, data_page());
        uint16_t v = dsp->data[addr];
        dsp->alu = v;
        dsp->t = v;
        dsp->data[(addr + 1u) & DSP_DATA_MASK] = v;
        dsp_add_to(dsp, acc, dsp->p);
        DSP_END_STEP;
        }
    op_lta:
        dsp->t = (uint16_t)dsp_fetch_by(dsp, word, data_page(), 0, false);
        dsp_add_to(dsp, acc, dsp->p);
        DSP_END_STEP;
    op_mpy:
        dsp->p = dsp_multiply((int16_t)dsp->t, (int16_t)dsp_fetch_by(dsp, word, data_page(), 0, false));
        DSP_END_STEP;
    op_ldpk:
        dsp_set_dp(dsp, word);
        page = dsp_page(dsp->st);
        DSP_END_STEP;
    op_ldp:
        dsp_set_dp(dsp, (unsigned)dsp_fetch_by(dsp, word, data_page(), 0, false));
        page = dsp_page(dsp->st);
        DSP_END_STEP;
    op_lark0:
    op_lark1:
        dsp->ar[dsp_register(word)] = (uint16_t)(word & DSP_BYTE_CONSTANT);
        DSP_END_STEP;
    op_xor:
        acc ^= dsp_fetch_by(dsp, word, data_page(), 0, false);
        DSP_END_STEP;
    op_and:
        acc &= dsp_fetch_by(dsp, word, data_page(), 0, false);
        DSP_END_STEP;
    op_or:
        acc |= dsp_fetch_by(dsp, word, data_page(), 0, false);
        DSP_END_STEP;
    op_lst: {
        // An indirect LST leaves ARP to the loaded word; INTM keeps its value.
        uint16_t old_st = dsp->st;
        unsigned op = (word & DSP_ADDR_INDIRECT) ? word | DSP_ADDR_KEEP_ARP : word;
        uint32_t v = (uint32_t)dsp_fetch_by(dsp, op, data_page(), 0, false);
        dsp->st = (uint16_t)((v & ~(uint32_t)DSP_ST_INTM) | (old_st & DSP_ST_INTM) | DSP_ST_ONES);
        page = dsp_page(dsp->st);
        DSP_END_STEP;
        }
    op_sst: {
        // Direct SST always writes page 1; indirect SST never loads ARP.
        unsigned addr;
        if (word & DSP_ADDR_INDIRECT) {
            addr = dsp->ar[dsp_arp(dsp)] & DSP_DATA_MASK;
            dsp->data_addr = (uint8_t)addr;
            dsp_modify_ar_by(dsp, word);
        } else {
            addr = DSP_PAGE_WORDS | (word & DSP_ADDR_OFFSET);
            dsp->data_addr = (uint8_t)addr;
        }
        dsp->data[addr] = dsp->st;
        DSP_END_STEP;
        }
    op_tblw:
        program[(uint32_t)acc & DSP_PROGRAM_MASK] = (uint16_t)dsp_fetch_by(dsp, word, data_page(), 0, false);
        dsp->stack[0] = dsp->stack[1];
        DSP_END_STEP;
    op_lack:
        acc = (int32_t)(word & DSP_BYTE_CONSTANT);
        DSP_END_STEP;
    op_mpyk: {
        int32_t k = (int32_t)(word & DSP_MPYK_CONSTANT);
        if (k & DSP_MPYK_SIGN) k -= DSP_MPYK_CONSTANT + 1;
        dsp->p = (int16_t)dsp->t * k;
        DSP_END_STEP;
        }
    op_banz: {
        // The low 9 bits count down after the test, whichever way it goes.
        uint16_t& r = dsp->ar[dsp_arp(dsp)];
        condition = (r & DSP_AR_COUNT_MASK) != 0;
        r = dsp_ar_count(r, r - 1u);
        goto conditional_branch;
        }
    op_bv:
        condition = (dsp->st & DSP_ST_OV) != 0;
        if (condition) dsp->st = (uint16_t)((dsp->st & DSP_ST_KEEP_ON_BV) | DSP_ST_ONES);
        goto conditional_branch;
    op_call:
        inst = dsp_fetched_at(pc);
        dsp_push(dsp, (uint16_t)((pc + 1) & DSP_PROGRAM_MASK));
        pc = dsp_target(dsp, pc);
        DSP_END_JUMP;
    op_b:
        inst = dsp_fetched_at(pc);
        pc = dsp_target(dsp, pc);
        DSP_END_JUMP;
    op_blz:
        condition = acc < 0;
        goto conditional_branch;
    op_blez:
        condition = acc <= 0;
        goto conditional_branch;
    op_bgz:
        condition = acc > 0;
        goto conditional_branch;
    op_bgez:
        condition = acc >= 0;
        goto conditional_branch;
    op_bnz:
        condition = acc != 0;
        goto conditional_branch;
    op_bz:
        condition = acc == 0;
        goto conditional_branch;
    op_group_7f:
        decode = dsp_op7f_decode[word & DSP_GROUP_CODE_MASK];
        budget -= decode.cycles;
        goto *handlers[decode.op_class];
    op_dint:
        dsp->st |= DSP_ST_INTM | DSP_ST_ONES;
        DSP_END_STEP;
    op_eint:
        dsp->st = (uint16_t)((dsp->st & ~DSP_ST_INTM) | DSP_ST_ONES);
        DSP_END_STEP;
    op_abs:
        if (acc < 0) {
            acc = dsp_wrap(0u - (uint32_t)acc);     // INT32_MIN stays INT32_MIN
            if ((dsp->st & DSP_ST_OVM) && acc == INT32_MIN) acc = INT32_MAX;
        }
        DSP_END_STEP;
    op_zac:
        acc = 0;
        DSP_END_STEP;
    op_rovm:
        dsp->st = (uint16_t)((dsp->st & ~DSP_ST_OVM) | DSP_ST_ONES);
        DSP_END_STEP;
    op_sovm:
        dsp->st |= DSP_ST_OVM | DSP_ST_ONES;
        DSP_END_STEP;
    op_cala:
        inst = dsp_fetched_at(pc);
        dsp_push(dsp, (uint16_t)pc);
        pc = (uint32_t)acc & DSP_PROGRAM_MASK;
        DSP_END_JUMP;
    op_ret:
        inst = dsp_fetched_at(pc);
        pc = dsp_pop(dsp);
        DSP_END_JUMP;
    op_pac:
        acc = dsp->p;
        DSP_END_STEP;
    op_apac:
        dsp_add_to(dsp, acc, dsp->p);
        DSP_END_STEP;
    op_spac:
        dsp_sub_from(dsp, acc, dsp->p);
        DSP_END_STEP;
    op_push:
        dsp_push(dsp, (uint16_t)acc);
        DSP_END_STEP;
    op_pop:
        acc = dsp_pop(dsp);
        DSP_END_STEP;
    op_none:
        // Only pc advances. Tables not built yet read 0 cycles here, and the
        // step still costs 1 (a run starts only once they are built).
        if (single && DSP_UNLIKELY(decode.cycles == 0)) budget--;
        DSP_END_STEP;
    op_nop:
        DSP_END_STEP;

conditional_branch:
    // pc is the address of the target word, 12 bits after the fetch. A
    // taken branch counts its base cycles twice.
    inst = dsp_fetched_at(pc);
    if (condition) {
        pc = dsp_target(dsp, pc);
        budget -= decode.cycles;
        if (!single && budget > 0) DSP_NEXT_STEP();
        if (single) dsp->branch_taken = 1;
        taken = 1;
        goto done_jump;
    }
    pc = (pc + 1) & DSP_PROGRAM_MASK;
    DSP_END_JUMP;

done:
    inst = dsp_fetched_at(pc);
done_jump:
    dsp->pc = (uint16_t)pc;
    dsp->acc = acc;
    if (single) return -budget;
    dsp->inst_addr = (uint16_t)inst;
    dsp->opcode = (uint16_t)word;
    dsp->branch_taken = taken;
    return budget;
}

#undef DSP_NEXT_STEP
#undef DSP_END_STEP
#undef DSP_END_JUMP
#undef DSP_CALLBACK_STEP

}  // namespace

int32_t dsp_step(Dsp* dsp)
{
    return dsp_run_steps<true, true>(dsp, 0);
}

int32_t dsp_run(Dsp* dsp, int32_t budget)
{
    while (budget > 0) {
        // A pc wider than 12 bits (a damaged record), or tables not built
        // yet, take one step at a time; a run watches for interrupts only
        // while a request is pending.
        if (DSP_UNLIKELY(dsp->pc > DSP_PROGRAM_MASK || !dsp_tables_built)) budget -= dsp_step(dsp);
        else if (dsp->int_request) budget = dsp_run_steps<false, true>(dsp, budget);
        else budget = dsp_run_steps<false, false>(dsp, budget);
    }
    return budget;
}
