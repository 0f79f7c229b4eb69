/* Packed decimal arithmetic: ABCD, SBCD and NBCD, with the N and V flags as
 * the 68000 leaves them. */
#include "m68k_table.h"

// Adds and subtracts packed decimal bytes by doing the binary operation first and then correcting
// the digits that left the range 0-9. The register, memory and NBCD handlers all go through
// bcd_add or bcd_sub, which take X as carry or borrow in and leave it in X and C. Z is only
// cleared, so it can cover a chain of bytes.
static uint32_t bcd_add(uint32_t d, uint32_t s) {
    M68kCpu& c = m68k_cpu;
    uint32_t bin = d + s + c.flag_x;
    uint32_t corr = 0;
    if (((d ^ s ^ bin) & 0x10) || (bin & 0x0F) > 9) corr = 6;
    uint32_t carry = bin > 0x99;
    if (carry) corr |= 0x60;
    uint32_t r = (bin + corr) & 0xFF;
    c.flag_x = c.flag_c = carry;
    c.flag_v = (~bin & r & 0x80) != 0;
    set_flag_n((r & 0x80) != 0);
    clear_z_unless_zero(r);
    return r;
}

static uint32_t bcd_sub(uint32_t d, uint32_t s) {
    M68kCpu& c = m68k_cpu;
    uint32_t bin = (d - s - c.flag_x) & 0x1FF;
    uint32_t corr = 0;
    // Bit 4 of this XOR is the borrow out of the low digit: 0x10 - 0x01 gives 0x0F, and
    // subtracting 6 yields 0x09.
    if ((d ^ s ^ bin) & 0x10) corr = 6;
    uint32_t borrow = (bin & 0x100) != 0;
    if (borrow) corr |= 0x60;
    uint32_t r = (bin - corr) & 0xFF;
    // Only a low digit above 9 gets here: 0x10 - 0x0F is 0x01, and the correction of 6 then
    // borrows.
    if (!borrow && ((bin - corr) & 0x100)) borrow = 1;
    c.flag_x = c.flag_c = borrow;
    c.flag_v = (bin & ~r & 0x80) != 0;
    set_flag_n((r & 0x80) != 0);
    clear_z_unless_zero(r);
    return r;
}

template <bool ADD> static void op_bcd_reg(void) {
    M68kCpu& c = m68k_cpu;
    unsigned dx = OP_REG9;
    uint32_t d = c.r[dx] & 0xFF, s = c.r[OP_REG0] & 0xFF;
    set_dreg<1>(dx, ADD ? bcd_add(d, s) : bcd_sub(d, s));
    c.cycles_left -= TIME_BCD_REG;
}

template <bool ADD> static void op_bcd_mem(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t s, d, as = 0, ad = 0;
    ea_read<EA_PD, 1>(OP_REG0, s, as);
    ea_read<EA_PD, 1>(OP_REG9, d, ad);
    bus_write8(ad, ADD ? bcd_add(d, s) : bcd_sub(d, s));
    c.cycles_left -= TIME_BCD_MEM;
}

template <int M> static void op_nbcd(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t d, a = 0;
    ea_read<M, 1>(OP_REG0, d, a);
    // Negation is 0 - d - X.
    ea_write_back<M, 1>(OP_REG0, a, bcd_sub(0, d));
    c.cycles_left -= M == EA_DN ? TIME_BCD_REG : TIME_NBCD_MEM + ea_cycles(M, 1);
}

void m68k_ops_bcd_register(void) {
    for (unsigned x = 0; x < 8; x++) {
        table_set_reg(0xC100 | (x << 9), 0, op_bcd_reg<true>);
        table_set_reg(0xC108 | (x << 9), 0, op_bcd_mem<true>);
        table_set_reg(0x8100 | (x << 9), 0, op_bcd_reg<false>);
        table_set_reg(0x8108 | (x << 9), 0, op_bcd_mem<false>);
    }
    static const M68kHandler nbcd[EA_COUNT] = M68K_EA_HANDLERS(op_nbcd);
    table_set_ea(0x4800, EAM_DATA_ALT, nbcd);
}
