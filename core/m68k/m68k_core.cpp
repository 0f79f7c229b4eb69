/* The 68000's public face: set-up, reset, the execute loop, interrupts,
 * registers and the context block. */
#include <stddef.h>
#include <string.h>
#include "m68k_cpu.h"

M68kCpu m68k_cpu;
M68kHandler m68k_op_table[M68K_OPCODE_COUNT];

static_assert(sizeof(M68kCpu) == (sizeof(void*) == 8 ? 592 : 544), "context block size");
static_assert(offsetof(M68kCpu, spare) == 496, "fixed part of the context block");

static int table_built;

void m68k_init(void) {
    if (table_built) return;
    for (unsigned i = 0; i < M68K_OPCODE_COUNT; i++) m68k_op_table[i] = m68k_illegal;
    m68k_ops_move_register();
    m68k_ops_alu_register();
    m68k_ops_unary_register();
    m68k_ops_shift_register();
    m68k_ops_bit_register();
    m68k_ops_muldiv_register();
    m68k_ops_bcd_register();
    m68k_ops_flow_register();
    m68k_ops_system_register();
    table_built = 1;
    if (m68k_cpu.magic != M68K_CONTEXT_MAGIC) {
        memset(&m68k_cpu, 0, sizeof m68k_cpu);
        m68k_cpu.magic = M68K_CONTEXT_MAGIC;
        m68k_cpu.sr_system = M68K_SR_S | M68K_SR_MASK_BITS;
    }
}

void m68k_set_cpu_type(unsigned int cpu_type) {
    (void)cpu_type; /* only the plain 68000 exists here */
}

void m68k_pulse_reset(void) {
    M68kCpu& c = m68k_cpu;
    c.magic = M68K_CONTEXT_MAGIC;
    if (!supervisor()) { c.usp = c.r[15]; }
    c.sr_system = M68K_SR_S | M68K_SR_MASK_BITS;
    c.stopped = 0;
    c.halted = 0;
    c.trace_armed = 0;
    c.r[15] = bus_read32(0);
    c.pc = bus_read32(4);
    c.ppc = c.pc;
    c.reset_pending = 1;
    m68k_update_attention();
}

/* Handles what the attention word flags before the next instruction: a
 * pending trace, an interrupt, STOP and the halt. Returns false when the CPU
 * cannot run any further in this call. */
static bool service(void) {
    M68kCpu& c = m68k_cpu;
    if (c.trace_armed) {
        c.trace_armed = 0;
        m68k_exception(M68K_VEC_TRACE, c.pc, TIME_TRACE);
    }
    uint32_t mask = (c.sr_system >> 8) & 7;
    uint32_t level = c.irq_level & 7;
    if (!c.halted && (level > mask || level == 7)) {
        c.stopped = 0;
        c.irq_level = 0; /* taking the interrupt clears the pending level */
        m68k_exception(M68K_VEC_AUTOVECTOR_BASE + level, c.pc, TIME_INTERRUPT);
        c.sr_system = (c.sr_system & ~(uint32_t)M68K_SR_MASK_BITS) | (level << 8);
    }
    c.trace_armed = !c.halted && !c.stopped && (c.sr_system & M68K_SR_T) != 0;
    m68k_update_attention();
    c.cycles_left += c.cycles_held;
    c.cycles_held = 0;
    if (c.halted || c.stopped) {
        if (c.cycles_left > 0) c.cycles_left = 0; /* a waiting CPU uses the whole request */
        return false;
    }
    return c.cycles_left > 0;
}

M68K_INLINE void step(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t pc = c.pc;
    c.ppc = pc;
    c.pc = pc + 2;
    c.ir = bus_read16(pc);
    m68k_op_table[c.ir]();
}

/* The instruction loop, out of line so that a waiting CPU's call below saves
 * no registers. */
__attribute__((noinline)) static int execute_running(int cycles, int spent) {
    M68kCpu& c = m68k_cpu;
    c.cycles_left = cycles;
    c.cycles_held = 0;
    if (c.pc & 1) m68k_jump_odd(c.pc, 0, c.pc);
    m68k_update_attention();
    for (;;) {
        if (c.attention) {
            if (!service()) break;
            if (c.trace_armed) {
                step(); /* traced: one instruction, then the trace exception */
                goto slice_end;
            }
        }
        do step(); while (c.cycles_left > 0);
    slice_end:
        c.cycles_left += c.cycles_held;
        c.cycles_held = 0;
        if (c.cycles_left <= 0) break;
    }
    return spent + cycles - c.cycles_left;
}

int m68k_execute(int cycles) {
    M68kCpu& c = m68k_cpu;
    int spent = 0;
    if (c.reset_pending) {
        c.reset_pending = 0;
        if (cycles <= M68K_RESET_CYCLES) {
            m68k_update_attention();
            return M68K_RESET_CYCLES;
        }
        spent = M68K_RESET_CYCLES;
        cycles -= M68K_RESET_CYCLES;
    }
    if (cycles <= 0) return spent;
    /* Waiting in STOP (or halted) with no interrupt to take and no trace due:
     * the whole request passes, and the CPU is left as the attention path of
     * execute_running would leave it. */
    if (c.stopped && !c.trace_armed && !(c.pc & 1)) {
        uint32_t mask = (c.sr_system >> 8) & 7;
        uint32_t level = c.irq_level & 7;
        uint32_t irq = level > mask || level == 7;
        if (c.halted || !irq) {
            c.cycles_left = 0;
            c.cycles_held = 0;
            c.attention = c.halted | c.stopped | (c.sr_system & M68K_SR_T) | irq;
            return spent + cycles;
        }
    }
    return execute_running(cycles, spent);
}

void m68k_set_irq(unsigned int level) {
    m68k_cpu.irq_level = level & 7;
    m68k_update_attention();
}

unsigned int m68k_context_size(void) { return sizeof(M68kCpu); }

unsigned int m68k_get_context(void* dst) {
    if (dst) memcpy(dst, &m68k_cpu, sizeof m68k_cpu);
    return sizeof m68k_cpu;
}

static bool is_flag(uint32_t v) { return v <= 1; }

int m68k_context_valid(const void* src) {
    if (!src) return 0;
    M68kCpu c;
    memcpy(&c, src, sizeof c);
    if (c.magic != M68K_CONTEXT_MAGIC) return 0;
    if (c.sr_system & ~(uint32_t)M68K_SR_SYSTEM_BITS) return 0;
    if (!is_flag(c.flag_x) || !is_flag(c.flag_v) || !is_flag(c.flag_c))
        return 0;
    if (c.irq_level > 7 || !is_flag(c.stopped) || !is_flag(c.halted) || !is_flag(c.reset_pending) ||
        !is_flag(c.trace_armed))
        return 0;
    for (size_t i = 0; i < sizeof c.reserved; i++)
        if (c.reserved[i]) return 0;
    for (size_t i = 0; i < sizeof c.spare / sizeof c.spare[0]; i++)
        if (c.spare[i]) return 0;
    return 1;
}

void m68k_set_context(const void* src) {
    if (!src) return;
    M68kCpu& c = m68k_cpu;
    memcpy(&c, src, sizeof c);
    /* A block from outside is forced into range so that nothing derived from
     * it can index outside the CPU's tables. */
    c.magic = M68K_CONTEXT_MAGIC;
    c.sr_system &= M68K_SR_SYSTEM_BITS;
    c.flag_x &= 1; c.flag_v &= 1; c.flag_c &= 1;
    c.irq_level &= 7;
    c.stopped &= 1; c.halted &= 1; c.reset_pending &= 1; c.trace_armed &= 1;
    m68k_update_attention();
}

/* A register of a CPU record; the SR is composed from the flags. */
static unsigned int cpu_reg(const M68kCpu& c, m68k_register_t reg) {
    bool s = (c.sr_system & M68K_SR_S) != 0;
    switch (reg) {
    case M68K_REG_PC: return c.pc;
    case M68K_REG_SR: return (c.sr_system & M68K_SR_SYSTEM_BITS) | ((c.flag_x & 1) << 4) |
                             ((c.n_value >> 31) << 3) | ((c.z_value == 0) << 2) | ((c.flag_v & 1) << 1) |
                             (c.flag_c & 1);
    case M68K_REG_SP: return c.r[15];
    case M68K_REG_USP: return s ? c.usp : c.r[15];
    case M68K_REG_ISP: return s ? c.r[15] : c.ssp;
    case M68K_REG_PPC: return c.ppc;
    case M68K_REG_IR: return c.ir;
    default:
        if ((unsigned)reg < 16) return c.r[reg];
        return 0;
    }
}

/* The live CPU is read in place; a context block, which may lie at any
 * alignment, is copied first. */
unsigned int m68k_get_reg(const void* context, m68k_register_t reg) {
    if (!context) return cpu_reg(m68k_cpu, reg);
    M68kCpu c;
    memcpy(&c, context, sizeof c);
    return cpu_reg(c, reg);
}

void m68k_set_reg(m68k_register_t reg, unsigned int value) {
    M68kCpu& c = m68k_cpu;
    switch (reg) {
    case M68K_REG_PC: c.pc = value; break;
    case M68K_REG_SR: m68k_set_sr(value); break;
    case M68K_REG_SP: c.r[15] = value; break;
    case M68K_REG_USP: if (supervisor()) c.usp = value; else c.r[15] = value; break;
    case M68K_REG_ISP: if (supervisor()) c.r[15] = value; else c.ssp = value; break;
    case M68K_REG_PPC: c.ppc = value; break;
    case M68K_REG_IR: c.ir = value & 0xFFFF; break;
    default:
        if ((unsigned)reg < 16) c.r[reg] = value;
        break;
    }
}
