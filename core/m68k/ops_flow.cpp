/* Program flow: Bcc, BRA, BSR, DBcc, Scc, JMP, JSR, RTS, RTR, LINK, UNLK,
 * TRAP, TRAPV, CHK, NOP. */
#include "m68k_table.h"

enum { TRAP_CYCLES = 34, CHK_TRAP_CYCLES = 38 };

/* Sets PC to a jump target, raising the address error of an odd one.
 * Returns false when it faulted. */
M68K_INLINE bool jump_to(uint32_t target, int cycles_before, uint32_t fault_pc) {
    if (M68K_UNLIKELY(target & 1)) {
        m68k_jump_odd(target, cycles_before, fault_pc);
        return false;
    }
    m68k_cpu.pc = target;
    return true;
}

/* Pushes a long on the active stack; false after an address error. */
M68K_INLINE bool push32(uint32_t v, int cycles_before, uint32_t fault_pc) {
    M68kCpu& c = m68k_cpu;
    uint32_t sp = c.r[15] - 4;
    c.r[15] = sp;
    if (M68K_UNLIKELY(sp & 1)) {
        m68k_address_error(sp, data_fc(), fault_pc, cycles_before);
        return false;
    }
    bus_write32(sp, v);
    return true;
}

template <int CC> static void op_bcc_byte(void) {
    M68kCpu& c = m68k_cpu;
    if (cond_true(CC)) {
        uint32_t target = c.pc + (uint32_t)(int32_t)(int8_t)c.ir;
        if (!jump_to(target, 2, c.pc)) return;
        c.cycles_left -= 10;
    } else {
        c.cycles_left -= 8;
    }
}

template <int CC> static void op_bcc_word(void) {
    M68kCpu& c = m68k_cpu;
    if (cond_true(CC)) {
        uint32_t base = c.pc;
        uint32_t target = base + (uint32_t)(int32_t)(int16_t)bus_read16(base);
        if (!jump_to(target, 2, base)) return;
        c.cycles_left -= 10;
    } else {
        c.pc += 2;
        c.cycles_left -= 12;
    }
}

static void op_bsr(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t base = c.pc;
    int32_t disp = (int8_t)c.ir;
    uint32_t ret = base;
    if (disp == 0) { disp = (int16_t)bus_read16(base); ret = base + 2; }
    uint32_t target = base + (uint32_t)disp;
    if (!push32(ret, 2, base)) return;
    if (!jump_to(target, 10, target)) return;
    c.cycles_left -= 18;
}

template <int CC> static void op_dbcc(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t base = c.pc;
    if (cond_true(CC)) {
        c.pc = base + 2;
        c.cycles_left -= 12;
        return;
    }
    unsigned dn = OP_REG0;
    uint32_t count = (c.r[dn] - 1) & 0xFFFF;
    if (count == 0xFFFF) {
        set_dreg<2>(dn, count);
        c.pc = base + 2;
        c.cycles_left -= 14;
        return;
    }
    uint32_t target = base + (uint32_t)(int32_t)(int16_t)bus_read16(base);
    if (!jump_to(target, 2, base + 2)) return; /* the count is not written back */
    set_dreg<2>(dn, count);
    c.cycles_left -= 10;
}

template <int M, int CC> static void op_scc(void) {
    M68kCpu& c = m68k_cpu;
    bool t = cond_true(CC);
    uint32_t v = t ? 0xFF : 0;
    if (M == EA_DN) {
        set_dreg<1>(OP_REG0, v);
        c.cycles_left -= t ? 6 : 4;
        return;
    }
    uint32_t d, a = 0;
    ea_read<M, 1>(OP_REG0, d, a); /* the 68000 reads the byte before writing it */
    bus_write8(a, v);
    c.cycles_left -= 8 + ea_cycles(M, 1);
}

static constexpr int jmp_cycles(int m) {
    return m == EA_AI ? 8 : m == EA_IX || m == EA_PCIX ? 14 : m == EA_AL ? 12 : 10;
}

template <int M> static void op_jmp(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t target = ea_address<M, 4>(OP_REG0);
    if (!jump_to(target, jmp_cycles(M) - 8, c.ppc + 2)) return;
    c.cycles_left -= jmp_cycles(M);
}

template <int M> static void op_jsr(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t target = ea_address<M, 4>(OP_REG0);
    uint32_t ret = c.pc;
    /* an odd target faults before anything is pushed */
    if (M68K_UNLIKELY(target & 1)) { m68k_jump_odd(target, jmp_cycles(M) - 8, c.pc); return; }
    if (!push32(ret, jmp_cycles(M) - 8, c.pc)) return;
    c.pc = target;
    c.cycles_left -= jmp_cycles(M) + 8;
}

/* Pops a long from the active stack; false after an address error. */
M68K_INLINE bool pop32(uint32_t& v) {
    M68kCpu& c = m68k_cpu;
    uint32_t sp = c.r[15];
    if (M68K_UNLIKELY(sp & 1)) {
        m68k_address_error(sp, data_fc() | M68K_ACCESS_READ, c.pc, 0);
        return false;
    }
    v = bus_read32(sp);
    c.r[15] = sp + 4;
    return true;
}

static void op_rts(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t target;
    if (!pop32(target)) return;
    if (!jump_to(target, 8, c.pc)) return;
    c.cycles_left -= 16;
}

static void op_rtr(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t sp = c.r[15];
    if (M68K_UNLIKELY(sp & 1)) {
        m68k_address_error(sp, data_fc() | M68K_ACCESS_READ, c.pc, 0);
        return;
    }
    uint32_t ccr = bus_read16(sp);
    uint32_t target = bus_read32(sp + 2);
    c.r[15] = sp + 6;
    set_ccr(ccr);
    if (!jump_to(target, 12, c.pc)) return;
    c.cycles_left -= 20;
}

static void op_link(void) {
    M68kCpu& c = m68k_cpu;
    unsigned an = 8 + OP_REG0;
    uint32_t disp = (uint32_t)(int32_t)(int16_t)fetch16();
    uint32_t v = c.r[an];
    if (!push32(v, 4, c.pc)) return;
    c.r[an] = c.r[15];
    c.r[15] += disp;
    c.cycles_left -= 16;
}

static void op_unlk(void) {
    M68kCpu& c = m68k_cpu;
    unsigned an = 8 + OP_REG0;
    uint32_t sp = c.r[an];
    if (M68K_UNLIKELY(sp & 1)) {
        m68k_address_error(sp, data_fc() | M68K_ACCESS_READ, c.pc + 2, 0);
        return;
    }
    uint32_t v = bus_read32(sp);
    c.r[15] = sp + 4;
    c.r[an] = v;
    c.cycles_left -= 12;
}

static void op_trap(void) {
    M68kCpu& c = m68k_cpu;
    m68k_exception(M68K_VEC_TRAP_BASE + (c.ir & 15), c.pc, TRAP_CYCLES);
}

static void op_trapv(void) {
    M68kCpu& c = m68k_cpu;
    if (c.flag_v) m68k_exception(M68K_VEC_TRAPV, c.pc, TRAP_CYCLES);
    else c.cycles_left -= 4;
}

template <int M> static void op_chk(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t s, a = 0;
    if (!ea_read<M, 2>(OP_REG0, s, a)) return;
    int32_t bound = (int16_t)s;
    int32_t v = (int16_t)c.r[OP_REG9];
    c.flag_n = v < 0;
    c.flag_z = v == 0;
    c.flag_v = 0;
    c.flag_c = 0;
    if (v < 0 || v > bound) {
        /* The bound comparison runs first; a negative register that it does
         * not already reject costs one more step. */
        uint32_t diff = (uint32_t)(v - bound) & 0xFFFF;
        bool caught_by_bound = diff != 0 && !(diff & 0x8000);
        int extra = (v < 0 && !caught_by_bound) ? 2 : 0;
        m68k_exception(M68K_VEC_CHK, c.pc, CHK_TRAP_CYCLES + extra + ea_cycles(M, 2));
        return;
    }
    c.cycles_left -= 10 + ea_cycles(M, 2);
}

static void op_nop(void) { m68k_cpu.cycles_left -= 4; }

/* Bcc (BRA for condition 0, BSR in place of condition 1), DBcc and Scc of
 * one condition. */
template <int CC> static void install_conditions(void) {
    uint32_t base = 0x6000 | (CC << 8);
    for (unsigned d = 0; d < 256; d++) m68k_op_table[base | d] = CC == 1 ? op_bsr : op_bcc_byte<CC>;
    if (CC != 1) m68k_op_table[base] = op_bcc_word<CC>;
    table_set_reg(0x50C8 | (CC << 8), 0, op_dbcc<CC>);
    static const M68kHandler scc[EA_COUNT] = M68K_EA_HANDLERS(op_scc, CC);
    table_set_ea(0x50C0 | (CC << 8), EAM_DATA_ALT, scc);
}

void m68k_ops_flow_register(void) {
    install_conditions<0>();
    install_conditions<1>();
    install_conditions<2>();
    install_conditions<3>();
    install_conditions<4>();
    install_conditions<5>();
    install_conditions<6>();
    install_conditions<7>();
    install_conditions<8>();
    install_conditions<9>();
    install_conditions<10>();
    install_conditions<11>();
    install_conditions<12>();
    install_conditions<13>();
    install_conditions<14>();
    install_conditions<15>();
    static const M68kHandler jmp[EA_COUNT] = M68K_EA_HANDLERS(op_jmp);
    static const M68kHandler jsr[EA_COUNT] = M68K_EA_HANDLERS(op_jsr);
    table_set_ea(0x4EC0, EAM_CONTROL, jmp);
    table_set_ea(0x4E80, EAM_CONTROL, jsr);
    m68k_op_table[0x4E75] = op_rts;
    m68k_op_table[0x4E77] = op_rtr;
    m68k_op_table[0x4E71] = op_nop;
    m68k_op_table[0x4E76] = op_trapv;
    table_set_reg(0x4E50, 0, op_link);
    table_set_reg(0x4E58, 0, op_unlk);
    for (unsigned v = 0; v < 16; v++) m68k_op_table[0x4E40 | v] = op_trap;
    static const M68kHandler chk[EA_COUNT] = M68K_EA_HANDLERS(op_chk);
    table_set_ea_reg9(0x4180, EAM_DATA, chk);
}
