/* MULU, MULS, DIVU, DIVS with the 68000's data-dependent timing. */
#include "m68k_table.h"

/* Set bits of a 16-bit value, counted in place: without a popcount
 * instruction in the target, the builtin becomes a library call. */
M68K_INLINE int bits_set16(uint32_t v) {
    v &= 0xFFFF;
    v = v - ((v >> 1) & 0x5555);
    v = (v & 0x3333) + ((v >> 2) & 0x3333);
    v = (v + (v >> 4)) & 0x0F0F;
    return (int)((v + (v >> 8)) & 0x1F);
}

template <int M, bool SIGNED> static void op_mul(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t s, a = 0;
    if (!ea_read<M, 2>(OP_REG0, s, a)) return;
    unsigned dn = OP_REG9;
    uint32_t r;
    int ones;
    if (SIGNED) {
        r = (uint32_t)((int32_t)(int16_t)s * (int32_t)(int16_t)c.r[dn]);
        uint32_t t = s << 1; /* each 01 or 10 pair in the multiplier costs two cycles */
        ones = bits_set16(t ^ (t >> 1));
    } else {
        r = s * (c.r[dn] & 0xFFFF);
        ones = bits_set16(s);
    }
    c.r[dn] = r;
    flags_logic<4>(r);
    c.cycles_left -= TIME_MUL + TIME_MUL_PER_BIT * ones + ea_cycles(M, 2);
}

/* Cycles of DIVU once the divisor is known not to be zero. */
static int divu_cycles(uint32_t dividend, uint32_t divisor) {
    if ((dividend >> 16) >= divisor) return 10;
    int mc = 38;
    uint32_t hdivisor = divisor << 16;
    for (int i = 0; i < 15; i++) {
        uint32_t before = dividend;
        dividend <<= 1;
        if (before & 0x80000000u) {
            dividend -= hdivisor;
        } else {
            mc += 2;
            if (dividend >= hdivisor) { dividend -= hdivisor; mc--; }
        }
    }
    return mc * 2;
}

/* Cycles of DIVS once the divisor is known not to be zero. */
static int divs_cycles(int32_t dividend, int16_t divisor) {
    int mc = 6;
    if (dividend < 0) mc++;
    uint32_t adividend = dividend < 0 ? 0u - (uint32_t)dividend : (uint32_t)dividend;
    uint32_t adivisor = divisor < 0 ? (uint32_t)(-(int32_t)divisor) : (uint32_t)divisor;
    if ((adividend >> 16) >= adivisor) return (mc + 2) * 2;
    uint32_t aquot = adividend / adivisor;
    mc += 55;
    if (divisor >= 0) mc += dividend >= 0 ? -1 : 1;
    for (int i = 0; i < 15; i++) {
        if (!(aquot & 0x8000)) mc++;
        aquot <<= 1;
    }
    return mc * 2;
}

/* A quotient that does not fit leaves the register alone and sets V and N. */
static void division_overflow(void) {
    M68kCpu& c = m68k_cpu;
    c.flag_v = 1;
    c.flag_c = 0;
    set_flag_n(true);
    set_flag_z(false);
}

template <int M, bool SIGNED> static void op_div(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t s, a = 0;
    if (!ea_read<M, 2>(OP_REG0, s, a)) return;
    unsigned dn = OP_REG9;
    uint32_t dividend = c.r[dn];
    if (s == 0) {
        c.flag_c = 0;
        c.flag_v = 0;
        m68k_exception(M68K_VEC_ZERO_DIVIDE, c.pc, TIME_ZERO_DIVIDE + ea_cycles(M, 2));
        return;
    }
    if (!SIGNED) {
        c.cycles_left -= divu_cycles(dividend, s) + ea_cycles(M, 2);
        uint32_t q = dividend / s, rem = dividend % s;
        if (q > 0xFFFF) { division_overflow(); return; }
        c.r[dn] = (rem << 16) | q;
        set_nz<2>(q); c.flag_v = 0; c.flag_c = 0;
    } else {
        int32_t sd = (int32_t)dividend;
        int32_t ss = (int32_t)(int16_t)s;
        c.cycles_left -= divs_cycles(sd, (int16_t)s) + ea_cycles(M, 2);
        if (sd == INT32_MIN && ss == -1) { division_overflow(); return; }
        int32_t q = sd / ss, rem = sd % ss;
        if (q > 32767 || q < -32768) { division_overflow(); return; }
        c.r[dn] = ((uint32_t)rem << 16) | ((uint32_t)q & 0xFFFF);
        set_nz<2>((uint32_t)q & 0xFFFF); c.flag_v = 0; c.flag_c = 0;
    }
}

void m68k_ops_muldiv_register(void) {
    static const M68kHandler mulu[EA_COUNT] = M68K_EA_HANDLERS(op_mul, false);
    static const M68kHandler muls[EA_COUNT] = M68K_EA_HANDLERS(op_mul, true);
    static const M68kHandler divu[EA_COUNT] = M68K_EA_HANDLERS(op_div, false);
    static const M68kHandler divs[EA_COUNT] = M68K_EA_HANDLERS(op_div, true);
    table_set_ea_reg9(0xC0C0, EAM_DATA, mulu);
    table_set_ea_reg9(0xC1C0, EAM_DATA, muls);
    table_set_ea_reg9(0x80C0, EAM_DATA, divu);
    table_set_ea_reg9(0x81C0, EAM_DATA, divs);
}
