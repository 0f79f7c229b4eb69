// The rules the DSP's instructions share: data addressing (direct through the
// page, indirect through AR[ARP] with auto-change and ARP load), operand fetch
// and store, overflow and saturation, conditional branches and the stack.
// Each rule has a form on the record alone, which takes the addressing bits
// from dsp->opcode and the accumulator from dsp->acc, and a form that takes
// them as arguments, which the step loop uses with the copies it keeps in
// registers. (GCC and Clang: the routines inline into the step loop and use
// the compilers' overflow checks.)
#pragma once
#include "dsp.h"

#define DSP_INLINE inline __attribute__((always_inline))
#define DSP_LIKELY(x) __builtin_expect(!!(x), 1)
#define DSP_UNLIKELY(x) __builtin_expect(!!(x), 0)

enum : uint16_t {
    DSP_ADDR_INDIRECT = 0x0080,     // bit 7: indirect through AR[ARP]
    DSP_ADDR_OFFSET = 0x007F,       // direct: offset within the data page
    DSP_ADDR_INCREMENT = 0x0020,    // indirect: AR[ARP] + 1 after the access
    DSP_ADDR_DECREMENT = 0x0010,    // indirect: AR[ARP] - 1 after the access
    DSP_ADDR_KEEP_ARP = 0x0008,     // indirect: leave ARP alone; else ARP = bit 0
    DSP_ADDR_NEW_ARP = 0x0001,
    DSP_AR_COUNT_MASK = 0x01FF,     // auto-change and BANZ count in the low 9 bits
    DSP_PAGE_WORDS = 128,
    DSP_ARP_SHIFT = 8,
};

static DSP_INLINE unsigned dsp_arp(const Dsp* dsp) { return (dsp->st >> DSP_ARP_SHIFT) & 1u; }

// The first data address of the page that DP selects: 0 or 128.
static DSP_INLINE unsigned dsp_page(uint16_t st) { return (st & DSP_ST_DP) * DSP_PAGE_WORDS; }

// Bits 9-15 of value joined with the low 9 bits of count.
static DSP_INLINE uint16_t dsp_ar_count(uint16_t value, unsigned count)
{
    return (uint16_t)((value & ~DSP_AR_COUNT_MASK) | (count & DSP_AR_COUNT_MASK));
}

// Applies bits 5 (increment) and 4 (decrement) of op to AR[ARP].
static DSP_INLINE void dsp_modify_ar_by(Dsp* dsp, unsigned op)
{
    unsigned change = op & (DSP_ADDR_INCREMENT | DSP_ADDR_DECREMENT);
    if (change == DSP_ADDR_INCREMENT || change == DSP_ADDR_DECREMENT) {     // both: no change
        uint16_t& r = dsp->ar[dsp_arp(dsp)];
        r = dsp_ar_count(r, change == DSP_ADDR_INCREMENT ? r + 1u : r - 1u);
    }
}

// Loads ARP from bit 0 of op unless bit 3 is set.
static DSP_INLINE void dsp_update_arp_by(Dsp* dsp, unsigned op)
{
    if (op & DSP_ADDR_KEEP_ARP) return;
    dsp->st = (op & DSP_ADDR_NEW_ARP) ? (uint16_t)(dsp->st | DSP_ST_ARP | DSP_ST_ONES)
                                      : (uint16_t)((dsp->st & ~DSP_ST_ARP) | DSP_ST_ONES);
}

static DSP_INLINE void dsp_modify_ar(Dsp* dsp) { dsp_modify_ar_by(dsp, dsp->opcode); }
static DSP_INLINE void dsp_update_arp(Dsp* dsp) { dsp_update_arp_by(dsp, dsp->opcode); }

// The data address that the addressing bits op give, recorded in data_addr;
// page is dsp_page(st). An indirect access then changes AR[ARP] and ARP; the
// address is the one formed before those changes. Both forms stay below 256.
static DSP_INLINE unsigned dsp_address_by(Dsp* dsp, unsigned op, unsigned page)
{
    unsigned addr;
    if (DSP_LIKELY(!(op & DSP_ADDR_INDIRECT))) {
        addr = page | (op & DSP_ADDR_OFFSET);
    } else {
        addr = dsp->ar[dsp_arp(dsp)] & DSP_DATA_MASK;
        dsp_modify_ar_by(dsp, op);
        dsp_update_arp_by(dsp, op);
    }
    dsp->data_addr = (uint8_t)addr;
    return addr;
}

// The operand as alu holds it: word as signed or unsigned 16 bits, widened to
// 32 and shifted left by shift (0 to 16), bits beyond 31 lost.
static DSP_INLINE int32_t dsp_extend(uint16_t word, unsigned shift, bool sign)
{
    uint32_t wide = sign ? (uint32_t)(int32_t)(int16_t)word : (uint32_t)word;
    return (int32_t)(wide << shift);
}

// Reads the operand into alu and returns it.
static DSP_INLINE int32_t dsp_fetch_by(Dsp* dsp, unsigned op, unsigned page, unsigned shift, bool sign)
{
    int32_t alu = dsp_extend(dsp->data[dsp_address_by(dsp, op, page)], shift, sign);
    dsp->alu = alu;
    return alu;
}

static DSP_INLINE void dsp_store_by(Dsp* dsp, unsigned op, unsigned page, uint16_t value)
{
    dsp->data[dsp_address_by(dsp, op, page)] = value;
}

// Stores AR0 or AR1 as it stands after the auto-change, at the address
// formed before it.
static DSP_INLINE void dsp_store_ar_by(Dsp* dsp, unsigned op, unsigned page, unsigned reg)
{
    unsigned addr = dsp_address_by(dsp, op, page);
    dsp->data[addr] = dsp->ar[reg & 1u];
}

static DSP_INLINE void dsp_fetch_operand(Dsp* dsp, unsigned shift, bool sign)
{
    dsp_fetch_by(dsp, dsp->opcode, dsp_page(dsp->st), shift, sign);
}

static DSP_INLINE void dsp_store_operand(Dsp* dsp, uint16_t value)
{
    dsp_store_by(dsp, dsp->opcode, dsp_page(dsp->st), value);
}

static DSP_INLINE void dsp_store_ar(Dsp* dsp, unsigned reg)
{
    dsp_store_ar_by(dsp, dsp->opcode, dsp_page(dsp->st), reg);
}

// Sets OV and, in overflow mode, saturates acc by the sign of before.
static DSP_INLINE void dsp_overflowed(Dsp* dsp, int32_t before, int32_t& acc)
{
    dsp->st |= DSP_ST_OV | DSP_ST_ONES;
    if (dsp->st & DSP_ST_OVM) acc = before < 0 ? INT32_MIN : INT32_MAX;
}

// The overflow rule for the step loop's acc, acc_before being in the record:
// out of line, so that the add keeps no copy of the accumulator for it.
static __attribute__((noinline)) int32_t dsp_saturate(Dsp* dsp, int32_t acc)
{
    dsp_overflowed(dsp, dsp->acc_before, acc);
    return acc;
}

// acc_before and acc hold the accumulator before and after adding v. It
// overflowed when acc_before and v have one sign and acc the other, which is
// exactly when the signed 32-bit sum overflows: the compiler's check finds
// that in one instruction.
static DSP_INLINE void dsp_add_overflow(Dsp* dsp, int32_t v)
{
    int32_t sum;
    if (__builtin_add_overflow(dsp->acc_before, v, &sum)) dsp_overflowed(dsp, dsp->acc_before, dsp->acc);
}

// acc_before and acc hold the accumulator before and after subtracting v:
// overflow when acc_before and v differ in sign and acc has v's sign.
static DSP_INLINE void dsp_sub_overflow(Dsp* dsp, int32_t v)
{
    int32_t difference;
    if (__builtin_sub_overflow(dsp->acc_before, v, &difference)) dsp_overflowed(dsp, dsp->acc_before, dsp->acc);
}

// acc += v, wrapping at 32 bits, with acc_before saved and the overflow rule:
// the checked add leaves the wrapped sum in acc.
static DSP_INLINE void dsp_add_to(Dsp* dsp, int32_t& acc, int32_t v)
{
    dsp->acc_before = acc;
    if (__builtin_add_overflow(acc, v, &acc)) acc = dsp_saturate(dsp, acc);
}

// acc -= v, as dsp_add_to.
static DSP_INLINE void dsp_sub_from(Dsp* dsp, int32_t& acc, int32_t v)
{
    dsp->acc_before = acc;
    if (__builtin_sub_overflow(acc, v, &acc)) acc = dsp_saturate(dsp, acc);
}

// The branch target in the word at pc (12 bits of it).
static DSP_INLINE uint16_t dsp_target(const Dsp* dsp, unsigned pc)
{
    return (uint16_t)(dsp->program[pc & DSP_PROGRAM_MASK] & DSP_PROGRAM_MASK);
}

// pc points at the target word after a branch instruction: jump to it when
// the condition holds, else step over it.
static DSP_INLINE void dsp_branch_if(Dsp* dsp, bool condition)
{
    unsigned pc = dsp->pc & DSP_PROGRAM_MASK;
    if (condition) {
        dsp->pc = dsp_target(dsp, pc);
        dsp->branch_taken = 1;
    } else {
        dsp->pc = (uint16_t)((pc + 1) & DSP_PROGRAM_MASK);
    }
}

// Four levels, no pointer: a push drops the bottom entry, a pop copies it up.
static DSP_INLINE void dsp_push(Dsp* dsp, uint16_t value)
{
    dsp->stack[0] = dsp->stack[1];
    dsp->stack[1] = dsp->stack[2];
    dsp->stack[2] = dsp->stack[3];
    dsp->stack[3] = (uint16_t)(value & DSP_PROGRAM_MASK);
}

static DSP_INLINE uint16_t dsp_pop(Dsp* dsp)
{
    uint16_t v = (uint16_t)(dsp->stack[3] & DSP_PROGRAM_MASK);
    dsp->stack[3] = dsp->stack[2];
    dsp->stack[2] = dsp->stack[1];
    dsp->stack[1] = dsp->stack[0];
    return v;
}
