/* One-operand instructions: NEG, NEGX, NOT, CLR, TST, TAS. */
#include "m68k_table.h"

// One template covers NEG, NEGX, NOT and CLR: it reads the operand, computes the result and flags,
// and writes back to the same place. TST only reads and sets flags, while TAS sets them from the
// old byte before writing. The register functions enter a handler per addressing mode and size in
// the opcode table.
enum { UN_NEG, UN_NEGX, UN_NOT, UN_CLR };

template <int M, int OP, int SZ> static void op_unary(void) {
    M68kCpu& c = m68k_cpu;
    const uint32_t m = size_mask<SZ>(), msb = size_msb<SZ>();
    uint32_t d, a = 0;
    // CLR reads its operand too, as the 68000 does, although the value is not used; the read also
    // supplies the address for the write.
    if (!ea_read<M, SZ>(OP_REG0, d, a)) return;
    uint32_t r;
    switch (OP) {
    case UN_NEG:
        r = (0 - d) & m;
        c.flag_c = c.flag_x = r != 0;
        // Negation overflows only for the most negative value: byte 0x80 gives 0x80 again, with V
        // and C set.
        c.flag_v = (d & r & msb) != 0;
        set_nz<SZ>(r);
        break;
    case UN_NEGX:
        r = (0 - d - c.flag_x) & m;
        // A borrow occurs unless both operand and X are zero. Byte 0 with X set gives 0xFF and C
        // set; 0x80 with X set gives 0x7F, where the operand's top bit supplies C.
        c.flag_c = c.flag_x = ((d | r) & msb) != 0;
        c.flag_v = (d & r & msb) != 0;
        set_flag_n((r & msb) != 0);
        // A zero result leaves Z alone, so after a multi-word negation Z tells whether the whole
        // number is zero.
        clear_z_unless_zero(r);
        break;
    case UN_NOT: r = ~d & m; flags_logic<SZ>(r); break;
    default: r = 0; flags_logic<SZ>(0); break;
    }
    ea_write_back<M, SZ>(OP_REG0, a, r);
    c.cycles_left -= form_time(TIME_UNARY, M == EA_DN, SZ) + ea_cycles(M, SZ);
}

template <int M, int SZ> static void op_tst(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t d, a = 0;
    if (!ea_read<M, SZ>(OP_REG0, d, a)) return;
    flags_logic<SZ>(d);
    c.cycles_left -= TIME_TST + ea_cycles(M, SZ);
}

/* TAS: test a byte and set its bit 7 in one indivisible read-modify-write. */
template <int M> static void op_tas(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t d, a = 0;
    if (!ea_read<M, 1>(OP_REG0, d, a)) return;
    flags_logic<1>(d);
    ea_write_back<M, 1>(OP_REG0, a, d | 0x80);
    // The addressing cycles belong to the memory branch only, since + binds tighter than the
    // conditional.
    c.cycles_left -= M == EA_DN ? TIME_TAS_REG : TIME_TAS_MEM + ea_cycles(M, 1);
}

template <int OP> static void install_unary(uint32_t base) {
    static const M68kHandler b[EA_COUNT] = M68K_EA_HANDLERS(op_unary, OP, 1);
    static const M68kHandler w[EA_COUNT] = M68K_EA_HANDLERS(op_unary, OP, 2);
    static const M68kHandler l[EA_COUNT] = M68K_EA_HANDLERS(op_unary, OP, 4);
    table_set_ea(base | 0x00, EAM_DATA_ALT, b);
    table_set_ea(base | 0x40, EAM_DATA_ALT, w);
    table_set_ea(base | 0x80, EAM_DATA_ALT, l);
}

void m68k_ops_unary_register(void) {
    install_unary<UN_NEGX>(0x4000);
    install_unary<UN_CLR>(0x4200);
    install_unary<UN_NEG>(0x4400);
    install_unary<UN_NOT>(0x4600);
    static const M68kHandler b[EA_COUNT] = M68K_EA_HANDLERS(op_tst, 1);
    static const M68kHandler w[EA_COUNT] = M68K_EA_HANDLERS(op_tst, 2);
    static const M68kHandler l[EA_COUNT] = M68K_EA_HANDLERS(op_tst, 4);
    table_set_ea(0x4A00, EAM_DATA_ALT, b);
    table_set_ea(0x4A40, EAM_DATA_ALT, w);
    table_set_ea(0x4A80, EAM_DATA_ALT, l);
    static const M68kHandler tas[EA_COUNT] = M68K_EA_HANDLERS(op_tas);
    // TAS occupies the size code 3 that TST leaves free.
    table_set_ea(0x4AC0, EAM_DATA_ALT, tas);
}
