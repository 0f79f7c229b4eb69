/* Shifts and rotates: ASL, ASR, LSL, LSR, ROXL, ROXR, ROL, ROR, on data
 * registers (count 1-8 or from a register, modulo 64) and on memory words. */
#include "m68k_table.h"

// Every handler here gets an operand and a count, passes both to the shared shift template, which
// sets the flags and returns the result, then stores that result and charges the cycles. Register
// handlers take the count from the opcode or a data register, while the memory handler moves one
// word by one bit. Registration expands each type in both directions into table entries. The
// enumerator values are also opcode bits (TYPE << 3 or TYPE << 9), so their order must not change.
enum { SH_AS, SH_LS, SH_ROX, SH_RO };

/* Shifts d by n (0-63) and sets the flags; returns the result. */
template <int TYPE, bool LEFT, int SZ> M68K_INLINE uint32_t shift(uint32_t d, unsigned n) {
    M68kCpu& c = m68k_cpu;
    const unsigned bits = SZ * 8;
    const uint32_t m = size_mask<SZ>();
    uint32_t r = d;
    uint32_t carry = 0, v = 0;
    if (TYPE == SH_AS || TYPE == SH_LS) {
        if (n == 0) {
            carry = 0;
        } else if (LEFT) {
            if (n < bits) {
                r = (d << n) & m;
                carry = (d >> (bits - n)) & 1;
                if (TYPE == SH_AS) {
                    // ASL sets V if the sign bit changes at any step, that is, if the top n+1 bits
                    // are not all equal. Byte 0x40 by 1 gives top = 1 against all = 3, so V is
                    // set; 0xC0 gives top = 3 and V stays clear.
                    uint32_t top = (uint32_t)((uint64_t)d >> (bits - n - 1));
                    uint32_t all = (uint32_t)((1ull << (n + 1)) - 1);
                    v = top != 0 && top != all;
                }
            } else {
                r = 0;
                // At a count equal to the width the last bit out is bit 0; beyond it only zeros
                // leave.
                carry = n == bits ? d & 1 : 0;
                if (TYPE == SH_AS) v = d != 0;
            }
        } else if (TYPE == SH_LS) {
            if (n < bits) { r = d >> n; carry = (d >> (n - 1)) & 1; }
            else { r = 0; carry = n == bits ? (d >> (bits - 1)) & 1 : 0; }
        } else {
            int32_t sd = (int32_t)sign_extend<SZ>(d);
            if (n < bits) { r = (uint32_t)(sd >> n) & m; carry = (uint32_t)(sd >> (n - 1)) & 1; }
            else { r = sd < 0 ? m : 0; carry = sd < 0; }
        }
        // A zero count clears C but must leave X as it was.
        if (n) c.flag_x = carry;
    } else if (TYPE == SH_RO) {
        if (n == 0) carry = 0;
        else {
            unsigned k = n & (bits - 1);
            // A multiple of the width skips the rotation, which also avoids an undefined shift by
            // 32, yet C still comes from the result: byte 0x81 rotated left by 8 stays 0x81 and
            // sets C.
            if (k) r = LEFT ? ((d << k) | (d >> (bits - k))) & m : ((d >> k) | (d << (bits - k))) & m;
            carry = LEFT ? r & 1 : (r >> (bits - 1)) & 1;
        }
    } else {
        unsigned k = n % (bits + 1);
        // X sits above the operand to form a ring of 9, 17 or 33 bits, hence the 64-bit type and
        // the modulo by bits + 1. Byte 0x80 with X clear, rotated left by 1, becomes 0x100: result
        // 0, X and C set.
        uint64_t t = (uint64_t)d | ((uint64_t)c.flag_x << bits);
        const uint64_t all = (1ull << (bits + 1)) - 1;
        if (k) t = LEFT ? ((t << k) | (t >> (bits + 1 - k))) & all : ((t >> k) | (t << (bits + 1 - k))) & all;
        r = (uint32_t)t & m;
        c.flag_x = (uint32_t)(t >> bits) & 1;
        carry = c.flag_x;
    }
    c.flag_c = carry;
    c.flag_v = v;
    set_nz<SZ>(r);
    return r;
}

/* Count from a register, modulo 64. */
template <int TYPE, bool LEFT, int SZ> static void op_shift_reg(void) {
    M68kCpu& c = m68k_cpu;
    unsigned n = c.r[OP_REG9] & 63;
    unsigned dn = OP_REG0;
    uint32_t r = shift<TYPE, LEFT, SZ>(c.r[dn] & size_mask<SZ>(), n);
    set_dreg<SZ>(dn, r);
    // Time is charged for the full count up to 63, even where the result needs fewer steps.
    c.cycles_left -= (SZ == 4 ? TIME_SHIFT_LONG : TIME_SHIFT_WORD) + TIME_SHIFT_PER_BIT * (int)n;
}

/* Count 1-8 from the opcode, one handler per count. */
template <int TYPE, bool LEFT, int SZ, int N> static void op_shift_imm(void) {
    M68kCpu& c = m68k_cpu;
    unsigned dn = OP_REG0;
    uint32_t r = shift<TYPE, LEFT, SZ>(c.r[dn] & size_mask<SZ>(), N);
    set_dreg<SZ>(dn, r);
    c.cycles_left -= (SZ == 4 ? TIME_SHIFT_LONG : TIME_SHIFT_WORD) + TIME_SHIFT_PER_BIT * N;
}

template <int M, int TYPE, bool LEFT> static void op_shift_mem(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t d, a = 0;
    if (!ea_read<M, 2>(OP_REG0, d, a)) return;
    bus_write16(a, shift<TYPE, LEFT, 2>(d, 1));
    c.cycles_left -= TIME_SHIFT_MEM + ea_cycles(M, 2);
}

template <int TYPE, bool LEFT, int SZ> static void install_reg(void) {
    const unsigned size_field = SZ == 1 ? 0 : SZ == 2 ? 1 : 2;
    // Indexed by the opcode's count field, in which 0 stands for 8.
    static const M68kHandler imm[8] = {
        op_shift_imm<TYPE, LEFT, SZ, 8>, op_shift_imm<TYPE, LEFT, SZ, 1>, op_shift_imm<TYPE, LEFT, SZ, 2>,
        op_shift_imm<TYPE, LEFT, SZ, 3>, op_shift_imm<TYPE, LEFT, SZ, 4>, op_shift_imm<TYPE, LEFT, SZ, 5>,
        op_shift_imm<TYPE, LEFT, SZ, 6>, op_shift_imm<TYPE, LEFT, SZ, 7>};
    for (unsigned x = 0; x < 8; x++) {
        uint32_t base = 0xE000 | (x << 9) | (LEFT ? 0x100 : 0) | (size_field << 6) | (TYPE << 3);
        table_set_reg(base, 0, imm[x]);
        table_set_reg(base | 0x20, 0, op_shift_reg<TYPE, LEFT, SZ>);
    }
}

template <int TYPE, bool LEFT> static void install_type(void) {
    install_reg<TYPE, LEFT, 1>();
    install_reg<TYPE, LEFT, 2>();
    install_reg<TYPE, LEFT, 4>();
    static const M68kHandler mem[EA_COUNT] = M68K_EA_HANDLERS(op_shift_mem, TYPE, LEFT);
    // Size code 3 marks the memory form, and the type moves up to bits 9-10: ROXL is 0xE0C0 |
    // 0x400 | 0x100 = 0xE5C0.
    table_set_ea(0xE0C0 | (TYPE << 9) | (LEFT ? 0x100 : 0), EAM_MEMORY_ALT, mem);
}

void m68k_ops_shift_register(void) {
    install_type<SH_AS, false>();
    install_type<SH_AS, true>();
    install_type<SH_LS, false>();
    install_type<SH_LS, true>();
    install_type<SH_ROX, false>();
    install_type<SH_ROX, true>();
    install_type<SH_RO, false>();
    install_type<SH_RO, true>();
}
