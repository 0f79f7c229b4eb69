/* Single-bit instructions: BTST, BCHG, BCLR, BSET with the bit number in a
 * data register or in an immediate word. Long on a data register, byte in
 * memory. */
#include "m68k_table.h"

enum { BIT_TST, BIT_CHG, BIT_CLR, BIT_SET };

template <int OP> M68K_INLINE uint32_t bit_apply(uint32_t v, uint32_t bit) {
    m68k_cpu.z_value = v & bit;
    return OP == BIT_CHG ? v ^ bit : OP == BIT_CLR ? v & ~bit : v | bit;
}

/* Data-register cycles: the base for bit numbers 0-15; two more above. */
static constexpr int bit_reg_cycles(int op, bool imm) {
    return (imm ? 4 : 0) + (op == BIT_TST ? 6 : op == BIT_CLR ? 8 : 6);
}
static constexpr int bit_mem_cycles(int op, bool imm, int m) {
    return (imm ? 4 : 0) + (op == BIT_TST ? (m == EA_IMM ? 6 : 4) : 8);
}

template <int M, int OP, bool IMM> static void op_bit(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t n = IMM ? fetch16() : c.r[OP_REG9];
    if (M == EA_DN) {
        unsigned dn = OP_REG0;
        uint32_t bit = 1u << (n & 31);
        uint32_t r = bit_apply<OP>(c.r[dn], bit);
        if (OP != BIT_TST) c.r[dn] = r;
        c.cycles_left -= bit_reg_cycles(OP, IMM) + (OP != BIT_TST && (n & 31) >= 16 ? 2 : 0);
        return;
    }
    uint32_t v, a = 0;
    if (!ea_read<M, 1>(OP_REG0, v, a)) return;
    uint32_t r = bit_apply<OP>(v, 1u << (n & 7));
    if (OP != BIT_TST) bus_write8(a, r);
    c.cycles_left -= bit_mem_cycles(OP, IMM, M) + ea_cycles(M, 1);
}

template <int OP> static void install_bit(void) {
    static const M68kHandler dyn[EA_COUNT] = M68K_EA_HANDLERS(op_bit, OP, false);
    static const M68kHandler imm[EA_COUNT] = M68K_EA_HANDLERS(op_bit, OP, true);
    uint32_t dyn_modes = OP == BIT_TST ? EAM_DATA : EAM_DATA_ALT;
    uint32_t imm_modes = OP == BIT_TST ? EAM_DATA & ~(1u << EA_IMM) : EAM_DATA_ALT;
    table_set_ea_reg9(0x0100 | (OP << 6), dyn_modes, dyn);
    table_set_ea(0x0800 | (OP << 6), imm_modes, imm);
}

void m68k_ops_bit_register(void) {
    install_bit<BIT_TST>();
    install_bit<BIT_CHG>();
    install_bit<BIT_CLR>();
    install_bit<BIT_SET>();
}
