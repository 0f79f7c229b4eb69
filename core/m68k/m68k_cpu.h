/* The 68000's internal record and the inline helpers that every instruction
 * file shares: bus access, effective addresses, condition codes, exceptions. */
#ifndef PNX07_M68K_CPU_H
#define PNX07_M68K_CPU_H

#include <stdint.h>
#include "m68k.h"
#include "m68k_timing.h"

#if defined(__GNUC__) && !defined(_WIN32)
#define M68K_HIDDEN __attribute__((visibility("hidden")))
#else
#define M68K_HIDDEN
#endif
#define M68K_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define M68K_INLINE static inline __attribute__((always_inline))

enum {
    M68K_ADDRESS_MASK = 0xFFFFFF,  /* the bus decodes 24 address lines */
    M68K_CONTEXT_MAGIC = 0x6B383601,
    M68K_SR_T = 0x8000,
    M68K_SR_S = 0x2000,
    M68K_SR_MASK_BITS = 0x0700,
    M68K_SR_SYSTEM_BITS = 0xA700,  /* T, S and the interrupt mask */
    M68K_CCR_BITS = 0x1F,
    M68K_RESET_CYCLES = 40,
    M68K_HALT_PROBE_ADDRESS = 0xFFFF01,
    M68K_OPCODE_COUNT = 0x10000,
};

/* Exception vectors used by the plain 68000. */
enum {
    M68K_VEC_ADDRESS_ERROR = 3, M68K_VEC_ILLEGAL = 4, M68K_VEC_ZERO_DIVIDE = 5,
    M68K_VEC_CHK = 6, M68K_VEC_TRAPV = 7, M68K_VEC_PRIVILEGE = 8, M68K_VEC_TRACE = 9,
    M68K_VEC_LINE_A = 10, M68K_VEC_LINE_F = 11, M68K_VEC_AUTOVECTOR_BASE = 24,
    M68K_VEC_TRAP_BASE = 32,
};

/* Function codes and the low bits of the group 0 frame's access word. */
enum {
    M68K_FC_USER_DATA = 1, M68K_FC_USER_PROGRAM = 2,
    M68K_FC_SUPER_DATA = 5, M68K_FC_SUPER_PROGRAM = 6,
    M68K_ACCESS_READ = 0x10,
};

/* The CPU record: plain data, copied whole as the context block. */
typedef struct M68kCpu {
    uint32_t magic;
    uint32_t r[16];         /* D0-D7 then A0-A7; A7 is the active stack pointer */
    uint32_t usp;           /* the user stack pointer while in supervisor mode */
    uint32_t ssp;           /* the supervisor stack pointer while in user mode */
    uint32_t pc;            /* address of the next instruction word to fetch */
    uint32_t ppc;           /* address of the current instruction */
    uint32_t ir;            /* the current instruction word */
    uint32_t sr_system;     /* SR bits T, S and I2-I0; the flags live apart */
    uint32_t flag_x, flag_v, flag_c; /* each 0 or 1 */
    uint32_t n_value;       /* N is bit 31 of this value */
    uint32_t z_value;       /* Z is set when this value is 0 */
    uint32_t irq_level;     /* the level presented by the board, 0-7 */
    uint32_t stopped;       /* STOP executed, waiting for an interrupt */
    uint32_t halted;        /* double fault: the CPU no longer runs */
    uint32_t reset_pending; /* the next execute accounts the reset time */
    uint32_t trace_armed;   /* T was set when the last instruction began */
    uint32_t attention;     /* nonzero when the loop must look at the above */
    int32_t cycles_left;    /* cycles the inner loop may still run in this call */
    int32_t cycles_held;    /* cycles set aside while the loop stops for attention */
    uint8_t reserved[496 - 36 * 4]; /* pads the 36 words above; always zero */
    uintptr_t spare[12];    /* keeps the block at its published sizes */
} M68kCpu;

extern M68kCpu m68k_cpu M68K_HIDDEN;

typedef void (*M68kHandler)(void);
extern M68kHandler m68k_op_table[M68K_OPCODE_COUNT] M68K_HIDDEN;

/* Registration of each instruction group into the opcode table. */
void m68k_ops_alu_register(void) M68K_HIDDEN;
void m68k_ops_unary_register(void) M68K_HIDDEN;
void m68k_ops_shift_register(void) M68K_HIDDEN;
void m68k_ops_bit_register(void) M68K_HIDDEN;
void m68k_ops_move_register(void) M68K_HIDDEN;
void m68k_ops_flow_register(void) M68K_HIDDEN;
void m68k_ops_muldiv_register(void) M68K_HIDDEN;
void m68k_ops_bcd_register(void) M68K_HIDDEN;
void m68k_ops_system_register(void) M68K_HIDDEN;

/* Exceptions (m68k_exception.cpp). */
void m68k_exception(unsigned vector, uint32_t pushed_pc, int cycles) M68K_HIDDEN;
void m68k_address_error(uint32_t address, unsigned access, uint32_t pushed_pc, int cycles_before) M68K_HIDDEN;
void m68k_illegal(void) M68K_HIDDEN;
void m68k_privilege_violation(void) M68K_HIDDEN;
void m68k_set_sr(uint32_t sr) M68K_HIDDEN;
void m68k_update_attention(void) M68K_HIDDEN;
void m68k_jump_odd(uint32_t target, int cycles_before, uint32_t pushed_pc) M68K_HIDDEN;

/* ---- bus ---- */
M68K_INLINE uint32_t bus_read8(uint32_t a) { return m68k_read_memory_8(a & M68K_ADDRESS_MASK) & 0xFF; }
M68K_INLINE uint32_t bus_read16(uint32_t a) { return m68k_read_memory_16(a & M68K_ADDRESS_MASK) & 0xFFFF; }
M68K_INLINE uint32_t bus_read32(uint32_t a) { return m68k_read_memory_32(a & M68K_ADDRESS_MASK); }
M68K_INLINE void bus_write8(uint32_t a, uint32_t v) { m68k_write_memory_8(a & M68K_ADDRESS_MASK, v & 0xFF); }
M68K_INLINE void bus_write16(uint32_t a, uint32_t v) { m68k_write_memory_16(a & M68K_ADDRESS_MASK, v & 0xFFFF); }
M68K_INLINE void bus_write32(uint32_t a, uint32_t v) { m68k_write_memory_32(a & M68K_ADDRESS_MASK, v); }

template <int SZ> M68K_INLINE uint32_t bus_read(uint32_t a) {
    if (SZ == 1) return bus_read8(a);
    if (SZ == 2) return bus_read16(a);
    return bus_read32(a);
}
template <int SZ> M68K_INLINE void bus_write(uint32_t a, uint32_t v) {
    if (SZ == 1) bus_write8(a, v);
    else if (SZ == 2) bus_write16(a, v);
    else bus_write32(a, v);
}

/* Instruction stream. */
M68K_INLINE uint32_t fetch16(void) {
    uint32_t w = bus_read16(m68k_cpu.pc);
    m68k_cpu.pc += 2;
    return w;
}
M68K_INLINE uint32_t fetch32(void) {
    uint32_t hi = fetch16();
    return (hi << 16) | fetch16();
}

/* ---- sizes ---- */
template <int SZ> M68K_INLINE uint32_t size_mask(void) { return SZ == 1 ? 0xFFu : SZ == 2 ? 0xFFFFu : 0xFFFFFFFFu; }
template <int SZ> M68K_INLINE uint32_t size_msb(void) { return SZ == 1 ? 0x80u : SZ == 2 ? 0x8000u : 0x80000000u; }
template <int SZ> M68K_INLINE uint32_t sign_extend(uint32_t v) {
    if (SZ == 1) return (uint32_t)(int32_t)(int8_t)v;
    if (SZ == 2) return (uint32_t)(int32_t)(int16_t)v;
    return v;
}
/* Stores the low SZ bytes of v into a data register, keeping its other bits. */
template <int SZ> M68K_INLINE void set_dreg(unsigned n, uint32_t v) {
    uint32_t m = size_mask<SZ>();
    m68k_cpu.r[n] = (m68k_cpu.r[n] & ~m) | (v & m);
}

/* ---- condition codes ---- */
/* N and Z are kept as values, so that an instruction stores its result
 * instead of testing it. */
M68K_INLINE uint32_t flag_n(void) { return m68k_cpu.n_value >> 31; }
M68K_INLINE uint32_t flag_z(void) { return m68k_cpu.z_value == 0; }
M68K_INLINE void set_flag_n(bool n) { m68k_cpu.n_value = (uint32_t)n << 31; }
M68K_INLINE void set_flag_z(bool z) { m68k_cpu.z_value = !z; }
/* N and Z of an SZ-byte result. */
template <int SZ> M68K_INLINE void set_nz(uint32_t res) {
    m68k_cpu.n_value = res << (32 - 8 * SZ);
    m68k_cpu.z_value = res & (SZ == 4 ? 0xFFFFFFFFu : (1u << (8 * SZ)) - 1);
}
/* The extended arithmetic's Z: cleared by a nonzero result, else kept. */
M68K_INLINE void clear_z_unless_zero(uint32_t res) { m68k_cpu.z_value |= res; }

M68K_INLINE uint32_t get_ccr(void) {
    const M68kCpu& c = m68k_cpu;
    return (c.flag_x << 4) | (flag_n() << 3) | (flag_z() << 2) | (c.flag_v << 1) | c.flag_c;
}
M68K_INLINE uint32_t get_sr(void) { return m68k_cpu.sr_system | get_ccr(); }
M68K_INLINE void set_ccr(uint32_t v) {
    M68kCpu& c = m68k_cpu;
    c.flag_x = (v >> 4) & 1;
    set_flag_n((v >> 3) & 1);
    set_flag_z((v >> 2) & 1);
    c.flag_v = (v >> 1) & 1; c.flag_c = v & 1;
}
M68K_INLINE bool supervisor(void) { return (m68k_cpu.sr_system & M68K_SR_S) != 0; }

/* N and Z from a result, V and C cleared: the logic and move rule. */
template <int SZ> M68K_INLINE void flags_logic(uint32_t res) {
    M68kCpu& c = m68k_cpu;
    set_nz<SZ>(res);
    c.flag_v = 0;
    c.flag_c = 0;
}

M68K_INLINE bool cond_true(unsigned cc) {
    const M68kCpu& c = m68k_cpu;
    switch (cc & 15) {
    case 0: return true;
    case 1: return false;
    case 2: return !c.flag_c && c.z_value;        /* HI */
    case 3: return c.flag_c || !c.z_value;        /* LS */
    case 4: return !c.flag_c;                     /* CC */
    case 5: return c.flag_c;                      /* CS */
    case 6: return c.z_value != 0;                /* NE */
    case 7: return c.z_value == 0;                /* EQ */
    case 8: return !c.flag_v;                     /* VC */
    case 9: return c.flag_v;                      /* VS */
    case 10: return (int32_t)c.n_value >= 0;      /* PL */
    case 11: return (int32_t)c.n_value < 0;       /* MI */
    case 12: return flag_n() == c.flag_v;         /* GE */
    case 13: return flag_n() != c.flag_v;         /* LT */
    case 14: return c.z_value && flag_n() == c.flag_v;  /* GT */
    default: return !c.z_value || flag_n() != c.flag_v; /* LE */
    }
}

/* ---- effective addresses ---- */

M68K_INLINE uint32_t ea_index(uint32_t base, uint32_t ext) {
    uint32_t x = m68k_cpu.r[(ext >> 12) & 15];
    if (!(ext & 0x800)) x = (uint32_t)(int32_t)(int16_t)x;
    return base + (uint32_t)(int32_t)(int8_t)ext + x;
}

/* The address of a memory operand; (An)+ and -(An) update the register. */
template <int M, int SZ> M68K_INLINE uint32_t ea_address(unsigned reg) {
    M68kCpu& c = m68k_cpu;
    const uint32_t step = (SZ == 1 && reg == 7) ? 2 : SZ;
    switch (M) {
    case EA_AI: return c.r[8 + reg];
    case EA_PI: { uint32_t a = c.r[8 + reg]; c.r[8 + reg] = a + step; return a; }
    case EA_PD: return c.r[8 + reg] -= step;
    case EA_DI: { uint32_t base = c.r[8 + reg]; return base + (uint32_t)(int32_t)(int16_t)fetch16(); }
    case EA_IX: { uint32_t base = c.r[8 + reg]; return ea_index(base, fetch16()); }
    case EA_AW: return (uint32_t)(int32_t)(int16_t)fetch16();
    case EA_AL: return fetch32();
    case EA_PCDI: { uint32_t base = c.pc; return base + (uint32_t)(int32_t)(int16_t)fetch16(); }
    case EA_PCIX: { uint32_t base = c.pc; return ea_index(base, fetch16()); }
    default: return 0;
    }
}

M68K_INLINE unsigned data_fc(void) { return supervisor() ? M68K_FC_SUPER_DATA : M68K_FC_USER_DATA; }
M68K_INLINE unsigned program_fc(void) { return supervisor() ? M68K_FC_SUPER_PROGRAM : M68K_FC_USER_PROGRAM; }

/* Raises the address error of an odd word or long operand access. `lead` is
 * the time spent in the instruction before the access. */
template <int M, int SZ> M68K_INLINE void ea_fault(uint32_t addr, bool read, int lead) {
    unsigned fc = (M == EA_PCDI || M == EA_PCIX) ? program_fc() : data_fc();
    m68k_address_error(addr, fc | (read ? M68K_ACCESS_READ : 0),
                       m68k_cpu.pc + ea_fault_pc_adjust(M, SZ), lead);
}

/* Reads an operand; returns false after raising an address error. `lead` is
 * the time spent before the effective address is calculated. */
template <int M, int SZ> M68K_INLINE bool ea_read(unsigned reg, uint32_t& val, uint32_t& addr, int lead = 0) {
    M68kCpu& c = m68k_cpu;
    if (M == EA_DN) { val = c.r[reg] & size_mask<SZ>(); return true; }
    if (M == EA_AN) { val = c.r[8 + reg] & size_mask<SZ>(); return true; }
    if (M == EA_IMM) {
        val = SZ == 4 ? fetch32() : (fetch16() & size_mask<SZ>());
        return true;
    }
    addr = ea_address<M, SZ>(reg);
    if (SZ != 1 && M68K_UNLIKELY(addr & 1)) {
        /* a long (An)+ moves the register only once the access is done */
        if (M == EA_PI && SZ == 4) c.r[8 + reg] = addr;
        ea_fault<M, SZ>(addr, true, lead + ea_lead_cycles(M));
        return false;
    }
    val = bus_read<SZ>(addr);
    return true;
}

/* Writes the result of a read-modify-write back to the operand read above. */
template <int M, int SZ> M68K_INLINE void ea_write_back(unsigned reg, uint32_t addr, uint32_t val) {
    if (M == EA_DN) set_dreg<SZ>(reg, val);
    else bus_write<SZ>(addr, val);
}

#endif
