// The rules the DSP's instructions share: data addressing (direct through the
// page, indirect through AR[ARP] with auto-change and ARP load), operand fetch
// and store, overflow and saturation, conditional branches and the stack.
// The addressing bits always come from dsp->opcode. (GCC and Clang: the
// routines inline into dsp_step and use the compilers' overflow checks.)
#pragma once
#include "dsp.h"

#define DSP_INLINE inline __attribute__((always_inline))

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

// Bits 9-15 of value joined with the low 9 bits of count.
static DSP_INLINE uint16_t dsp_ar_count(uint16_t value, unsigned count)
{
    return (uint16_t)((value & ~DSP_AR_COUNT_MASK) | (count & DSP_AR_COUNT_MASK));
}

// Applies bits 5 (increment) and 4 (decrement) of opcode to AR[ARP].
static DSP_INLINE void dsp_modify_ar(Dsp* dsp)
{
    unsigned op = dsp->opcode;
    if (!(op & (DSP_ADDR_INCREMENT | DSP_ADDR_DECREMENT))) return;
    uint16_t& r = dsp->ar[dsp_arp(dsp)];
    unsigned step = ((op >> 5) & 1u) - ((op >> 4) & 1u);    // +1, -1 or 0
    r = dsp_ar_count(r, r + step);
}

// Loads ARP from bit 0 of opcode unless bit 3 is set.
static DSP_INLINE void dsp_update_arp(Dsp* dsp)
{
    unsigned op = dsp->opcode;
    if (op & DSP_ADDR_KEEP_ARP) return;
    dsp->st = (op & DSP_ADDR_NEW_ARP) ? (uint16_t)(dsp->st | DSP_ST_ARP | DSP_ST_ONES)
                                      : (uint16_t)((dsp->st & ~DSP_ST_ARP) | DSP_ST_ONES);
}

// The data address of the current instruction, recorded in data_addr; an
// indirect access then changes AR[ARP] and ARP. The address is the one formed
// before those changes.
static DSP_INLINE unsigned dsp_operand_address(Dsp* dsp)
{
    unsigned op = dsp->opcode;
    unsigned addr;
    if (!(op & DSP_ADDR_INDIRECT)) {
        addr = ((dsp->st & DSP_ST_DP) * DSP_PAGE_WORDS) | (op & DSP_ADDR_OFFSET);
        dsp->data_addr = (uint8_t)addr;
    } else {
        addr = dsp->ar[dsp_arp(dsp)] & DSP_DATA_MASK;
        dsp->data_addr = (uint8_t)addr;
        dsp_modify_ar(dsp);
        dsp_update_arp(dsp);
    }
    return addr;
}

// Reads the operand into alu: as signed or unsigned 16 bits, widened to 32
// and shifted left by shift (0 to 16), bits beyond 31 lost.
static DSP_INLINE void dsp_fetch_operand(Dsp* dsp, unsigned shift, bool sign)
{
    uint16_t word = dsp->data[dsp_operand_address(dsp)];
    uint32_t wide = sign ? (uint32_t)(int32_t)(int16_t)word : (uint32_t)word;
    dsp->alu = (int32_t)(wide << shift);
}

static DSP_INLINE void dsp_store_operand(Dsp* dsp, uint16_t value)
{
    dsp->data[dsp_operand_address(dsp)] = value;
}

// Stores AR0 or AR1 as it stands after the auto-change, at the address
// formed before it.
static DSP_INLINE void dsp_store_ar(Dsp* dsp, unsigned reg)
{
    unsigned addr = dsp_operand_address(dsp);
    dsp->data[addr] = dsp->ar[reg & 1u];
}

// Sets OV and, in overflow mode, saturates acc by the sign of acc_before.
static DSP_INLINE void dsp_overflowed(Dsp* dsp)
{
    dsp->st |= DSP_ST_OV | DSP_ST_ONES;
    if (dsp->st & DSP_ST_OVM) dsp->acc = dsp->acc_before < 0 ? INT32_MIN : INT32_MAX;
}

// acc_before and acc hold the accumulator before and after adding v. It
// overflowed when acc_before and v have one sign and acc the other, which is
// exactly when the signed 32-bit sum overflows: the compiler's check finds
// that in one instruction.
static DSP_INLINE void dsp_add_overflow(Dsp* dsp, int32_t v)
{
    int32_t sum;
    if (__builtin_add_overflow(dsp->acc_before, v, &sum)) dsp_overflowed(dsp);
}

// acc_before and acc hold the accumulator before and after subtracting v:
// overflow when acc_before and v differ in sign and acc has v's sign.
static DSP_INLINE void dsp_sub_overflow(Dsp* dsp, int32_t v)
{
    int32_t difference;
    if (__builtin_sub_overflow(dsp->acc_before, v, &difference)) dsp_overflowed(dsp);
}

// pc points at the target word after a branch instruction: jump to it when
// the condition holds, else step over it.
static DSP_INLINE void dsp_branch_if(Dsp* dsp, bool condition)
{
    unsigned pc = dsp->pc & DSP_PROGRAM_MASK;
    if (condition) {
        dsp->pc = (uint16_t)(dsp->program[pc] & DSP_PROGRAM_MASK);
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
