/* Status-register and supervisor instructions: ANDI/ORI/EORI to CCR and SR,
 * MOVE to and from SR and CCR, MOVE USP, RTE, STOP, RESET. */
#include "m68k_table.h"

// These handlers move values between the status register, the user stack pointer and ordinary
// operands. Privileged ones test for supervisor mode before anything else and leave through the
// privilege violation, so no extension word is fetched and no operand is read in user mode. A full
// SR value goes in through m68k_set_sr, while condition codes alone go through set_ccr. Cycles are
// charged at the end of each successful path.
enum { IMM_AND, IMM_OR, IMM_EOR };
/* Cycles spent before the first fetch at an odd return address. */
enum { RTE_TARGET_FAULT_LEAD = 12 };

template <int OP> M68K_INLINE uint32_t imm_apply(uint32_t v, uint32_t imm) {
    return OP == IMM_AND ? v & imm : OP == IMM_OR ? v | imm : v ^ imm;
}

template <int OP> static void op_imm_ccr(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t imm = fetch16();
    // The immediate is cut to the condition code bits first, so ORI and EORI cannot bring in
    // others.
    set_ccr(imm_apply<OP>(get_ccr(), imm & M68K_CCR_BITS));
    c.cycles_left -= TIME_SR_IMMEDIATE;
}

template <int OP> static void op_imm_sr(void) {
    M68kCpu& c = m68k_cpu;
    if (!supervisor()) { m68k_privilege_violation(); return; }
    uint32_t imm = fetch16();
    m68k_set_sr(imm_apply<OP>(get_sr(), imm));
    c.cycles_left -= TIME_SR_IMMEDIATE;
}

// There is no supervisor test here because the 68000 lets user programs read SR.
template <int M> static void op_move_from_sr(void) {
    M68kCpu& c = m68k_cpu;
    if (M == EA_DN) {
        set_dreg<2>(OP_REG0, get_sr());
        c.cycles_left -= TIME_MOVE_FROM_SR_REG;
        return;
    }
    uint32_t d, a = 0;
    if (!ea_read<M, 2>(OP_REG0, d, a)) return; /* read before the write, as the 68000 does */
    bus_write16(a, get_sr());
    c.cycles_left -= TIME_MOVE_FROM_SR_MEM + ea_cycles(M, 2);
}

template <int M> static void op_move_to_ccr(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t s, a = 0;
    if (!ea_read<M, 2>(OP_REG0, s, a)) return;
    set_ccr(s);
    c.cycles_left -= TIME_MOVE_TO_SR + ea_cycles(M, 2);
}

template <int M> static void op_move_to_sr(void) {
    M68kCpu& c = m68k_cpu;
    if (!supervisor()) { m68k_privilege_violation(); return; }
    uint32_t s, a = 0;
    if (!ea_read<M, 2>(OP_REG0, s, a)) return;
    m68k_set_sr(s);
    c.cycles_left -= TIME_MOVE_TO_SR + ea_cycles(M, 2);
}

static void op_move_to_usp(void) {
    M68kCpu& c = m68k_cpu;
    if (!supervisor()) { m68k_privilege_violation(); return; }
    // Address registers follow the data registers in r, so A0 is r[8]. The handler runs in
    // supervisor mode, where r[15] is the supervisor stack pointer and the user's is kept in usp.
    c.usp = c.r[8 + OP_REG0];
    c.cycles_left -= TIME_MOVE_USP;
}

static void op_move_from_usp(void) {
    M68kCpu& c = m68k_cpu;
    if (!supervisor()) { m68k_privilege_violation(); return; }
    c.r[8 + OP_REG0] = c.usp;
    c.cycles_left -= TIME_MOVE_USP;
}

static void op_rte(void) {
    M68kCpu& c = m68k_cpu;
    if (!supervisor()) { m68k_privilege_violation(); return; }
    uint32_t sp = c.r[15];
    if (M68K_UNLIKELY(sp & 1)) {
        m68k_address_error(sp, M68K_FC_SUPER_DATA | M68K_ACCESS_READ, c.pc, 0);
        return;
    }
    // The frame is six bytes: SR at sp, then the return address at sp + 2.
    uint32_t sr = bus_read16(sp);
    uint32_t target = bus_read32(sp + 2);
    // The frame is popped before SR is loaded, because the new SR may leave supervisor mode and
    // r[15] would then no longer stand for the supervisor stack.
    c.r[15] = sp + 6;
    m68k_set_sr(sr);
    // By now SR and the stack pointer are already restored, so the fault is taken in the state
    // that the frame described. TIME_RTE is not charged on this path.
    if (target & 1) { m68k_jump_odd(target, RTE_TARGET_FAULT_LEAD, c.pc); return; }
    c.pc = target;
    c.cycles_left -= TIME_RTE;
}

static void op_stop(void) {
    M68kCpu& c = m68k_cpu;
    if (!supervisor()) { m68k_privilege_violation(); return; }
    uint32_t imm = fetch16();
    m68k_set_sr(imm);
    c.stopped = 1;
    // Called after both the new SR and the stopped flag are in place, so it works from the final
    // state.
    m68k_update_attention();
    c.cycles_left -= TIME_STOP;
}

static void op_reset(void) {
    M68kCpu& c = m68k_cpu;
    if (!supervisor()) { m68k_privilege_violation(); return; }
    // RESET costs time here and changes no register or flag.
    c.cycles_left -= TIME_RESET;
}

void m68k_ops_system_register(void) {
    // These immediate forms have one fixed opcode each, so they are entered directly instead of
    // through an addressing-mode table.
    m68k_op_table[0x003C] = op_imm_ccr<IMM_OR>;
    m68k_op_table[0x023C] = op_imm_ccr<IMM_AND>;
    m68k_op_table[0x0A3C] = op_imm_ccr<IMM_EOR>;
    m68k_op_table[0x007C] = op_imm_sr<IMM_OR>;
    m68k_op_table[0x027C] = op_imm_sr<IMM_AND>;
    m68k_op_table[0x0A7C] = op_imm_sr<IMM_EOR>;
    static const M68kHandler from_sr[EA_COUNT] = M68K_EA_HANDLERS(op_move_from_sr);
    static const M68kHandler to_ccr[EA_COUNT] = M68K_EA_HANDLERS(op_move_to_ccr);
    static const M68kHandler to_sr[EA_COUNT] = M68K_EA_HANDLERS(op_move_to_sr);
    table_set_ea(0x40C0, EAM_DATA_ALT, from_sr);
    table_set_ea(0x44C0, EAM_DATA, to_ccr);
    table_set_ea(0x46C0, EAM_DATA, to_sr);
    table_set_reg(0x4E60, 0, op_move_to_usp);
    table_set_reg(0x4E68, 0, op_move_from_usp);
    m68k_op_table[0x4E73] = op_rte;
    m68k_op_table[0x4E72] = op_stop;
    m68k_op_table[0x4E70] = op_reset;
}
