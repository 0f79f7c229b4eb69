/* Program flow: Bcc, BRA, BSR, DBcc, Scc, JMP, JSR, RTS, RTR, LINK, UNLK,
 * TRAP, TRAPV, CHK, NOP. */
#include "m68k_table.h"

/* Cycles spent before the access that faults when a target or the stack
 * pointer is odd, as the bus shows them. */
enum {
    BRANCH_FAULT_LEAD = 2,     /* Bcc, DBcc: the displacement is added first */
    BSR_PUSH_FAULT_LEAD = 2,
    BSR_TARGET_FAULT_LEAD = 10, /* after the return address is on the stack */
    TARGET_FETCH_CYCLES = 8,   /* JMP and JSR end with the two-word fetch at the target */
    RTS_TARGET_FAULT_LEAD = 8, /* after the return address is popped */
    RTR_TARGET_FAULT_LEAD = 12,
    LINK_PUSH_FAULT_LEAD = 4,
};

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
        if (!jump_to(target, BRANCH_FAULT_LEAD, c.pc)) return;
        c.cycles_left -= TIME_BRANCH_TAKEN;
    } else {
        c.cycles_left -= TIME_BCC_BYTE_NOT_TAKEN;
    }
}

template <int CC> static void op_bcc_word(void) {
    M68kCpu& c = m68k_cpu;
    if (cond_true(CC)) {
        uint32_t base = c.pc;
        uint32_t target = base + (uint32_t)(int32_t)(int16_t)bus_read16(base);
        if (!jump_to(target, BRANCH_FAULT_LEAD, base)) return;
        c.cycles_left -= TIME_BRANCH_TAKEN;
    } else {
        c.pc += 2;
        c.cycles_left -= TIME_BCC_WORD_NOT_TAKEN;
    }
}

static void op_bsr(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t base = c.pc;
    int32_t disp = (int8_t)c.ir;
    uint32_t ret = base;
    if (disp == 0) { disp = (int16_t)bus_read16(base); ret = base + 2; }
    uint32_t target = base + (uint32_t)disp;
    if (!push32(ret, BSR_PUSH_FAULT_LEAD, base)) return;
    if (!jump_to(target, BSR_TARGET_FAULT_LEAD, target)) return;
    c.cycles_left -= TIME_BSR;
}

template <int CC> static void op_dbcc(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t base = c.pc;
    if (cond_true(CC)) {
        c.pc = base + 2;
        c.cycles_left -= TIME_DBCC_TRUE;
        return;
    }
    unsigned dn = OP_REG0;
    uint32_t count = (c.r[dn] - 1) & 0xFFFF;
    if (count == 0xFFFF) {
        set_dreg<2>(dn, count);
        c.pc = base + 2;
        c.cycles_left -= TIME_DBCC_EXPIRED;
        return;
    }
    uint32_t target = base + (uint32_t)(int32_t)(int16_t)bus_read16(base);
    if (!jump_to(target, BRANCH_FAULT_LEAD, base + 2)) return; /* the count is not written back */
    set_dreg<2>(dn, count);
    c.cycles_left -= TIME_DBCC_LOOP;
}

template <int M, int CC> static void op_scc(void) {
    M68kCpu& c = m68k_cpu;
    bool t = cond_true(CC);
    uint32_t v = t ? 0xFF : 0;
    if (M == EA_DN) {
        set_dreg<1>(OP_REG0, v);
        c.cycles_left -= t ? TIME_SCC_REG_TRUE : TIME_SCC_REG_FALSE;
        return;
    }
    uint32_t d, a = 0;
    ea_read<M, 1>(OP_REG0, d, a); /* the 68000 reads the byte before writing it */
    bus_write8(a, v);
    c.cycles_left -= TIME_SCC_MEM + ea_cycles(M, 1);
}

template <int M> static void op_jmp(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t target = ea_address<M, 4>(OP_REG0);
    if (!jump_to(target, CONTROL_TIME[M].jmp - TARGET_FETCH_CYCLES, c.ppc + 2)) return;
    c.cycles_left -= CONTROL_TIME[M].jmp;
}

template <int M> static void op_jsr(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t target = ea_address<M, 4>(OP_REG0);
    uint32_t ret = c.pc;
    /* an odd target faults before anything is pushed */
    const int lead = CONTROL_TIME[M].jmp - TARGET_FETCH_CYCLES;
    if (M68K_UNLIKELY(target & 1)) { m68k_jump_odd(target, lead, c.pc); return; }
    if (!push32(ret, lead, c.pc)) return;
    c.pc = target;
    c.cycles_left -= CONTROL_TIME[M].jsr;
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
    if (!jump_to(target, RTS_TARGET_FAULT_LEAD, c.pc)) return;
    c.cycles_left -= TIME_RTS;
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
    if (!jump_to(target, RTR_TARGET_FAULT_LEAD, c.pc)) return;
    c.cycles_left -= TIME_RTR;
}

static void op_link(void) {
    M68kCpu& c = m68k_cpu;
    unsigned an = 8 + OP_REG0;
    uint32_t disp = (uint32_t)(int32_t)(int16_t)fetch16();
    uint32_t v = c.r[an];
    if (!push32(v, LINK_PUSH_FAULT_LEAD, c.pc)) return;
    c.r[an] = c.r[15];
    c.r[15] += disp;
    c.cycles_left -= TIME_LINK;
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
    c.cycles_left -= TIME_UNLK;
}

static void op_trap(void) {
    M68kCpu& c = m68k_cpu;
    m68k_exception(M68K_VEC_TRAP_BASE + (c.ir & 15), c.pc, TIME_TRAP);
}

static void op_trapv(void) {
    M68kCpu& c = m68k_cpu;
    if (c.flag_v) m68k_exception(M68K_VEC_TRAPV, c.pc, TIME_TRAP);
    else c.cycles_left -= TIME_TRAPV;
}

template <int M> static void op_chk(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t s, a = 0;
    if (!ea_read<M, 2>(OP_REG0, s, a)) return;
    int32_t bound = (int16_t)s;
    int32_t v = (int16_t)c.r[OP_REG9];
    set_flag_n(v < 0);
    set_flag_z(v == 0);
    c.flag_v = 0;
    c.flag_c = 0;
    if (v < 0 || v > bound) {
        /* The bound comparison runs first; a negative register that it does
         * not already reject costs one more step. */
        uint32_t diff = (uint32_t)(v - bound) & 0xFFFF;
        bool caught_by_bound = diff != 0 && !(diff & 0x8000);
        int extra = (v < 0 && !caught_by_bound) ? 2 : 0;
        m68k_exception(M68K_VEC_CHK, c.pc, TIME_CHK_TRAP + extra + ea_cycles(M, 2));
        return;
    }
    c.cycles_left -= TIME_CHK + ea_cycles(M, 2);
}

static void op_nop(void) { m68k_cpu.cycles_left -= TIME_NOP; }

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
