/* Exception processing: the group 1 and 2 frames (traps, illegal opcodes,
 * privilege, trace, interrupts), the group 0 address-error frame and the
 * double-fault halt, and the status register writer. */
#include "m68k_cpu.h"

/* Cycles of an address error once the faulting access has been attempted:
 * the access itself, the internal delay, seven frame writes, the vector and
 * the refill of the prefetch queue. */
enum { ADDRESS_ERROR_CYCLES = 58, GROUP0_FRAME_BYTES = 14, GROUP12_FRAME_BYTES = 6 };

/* The instruction loop does not poll: when something needs its attention,
 * the cycles still to run are set aside, so that the loop ends after the
 * current instruction and the execute call looks at the reason. */
void m68k_update_attention(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t mask = (c.sr_system >> 8) & 7;
    uint32_t level = c.irq_level & 7;
    c.attention = c.halted | c.stopped | c.trace_armed | (c.sr_system & M68K_SR_T) |
                  (level > mask || level == 7);
    if (c.attention) {
        c.cycles_held += c.cycles_left;
        c.cycles_left = 0;
    }
}

void m68k_set_sr(uint32_t sr) {
    M68kCpu& c = m68k_cpu;
    bool was_super = supervisor();
    bool now_super = (sr & M68K_SR_S) != 0;
    if (was_super != now_super) {
        if (now_super) { c.usp = c.r[15]; c.r[15] = c.ssp; }
        else { c.ssp = c.r[15]; c.r[15] = c.usp; }
    }
    c.sr_system = sr & M68K_SR_SYSTEM_BITS;
    set_ccr(sr);
    m68k_update_attention();
}

/* Enters supervisor mode with tracing off and returns the SR as it was. */
static uint32_t enter_supervisor(void) {
    uint32_t sr = get_sr();
    m68k_set_sr((sr | M68K_SR_S) & ~(uint32_t)M68K_SR_T);
    return sr;
}

/* Double fault: the processor stops until the next reset. The bus sees one
 * last byte read before the halt. */
static void halt(void) {
    M68kCpu& c = m68k_cpu;
    (void)bus_read8(M68K_HALT_PROBE_ADDRESS);
    c.halted = 1;
    m68k_update_attention();
}

/* Loads the handler address of a vector; an odd one faults on its first
 * fetch. */
static void load_vector(unsigned vector) {
    M68kCpu& c = m68k_cpu;
    uint32_t target = bus_read32((vector & 0xFF) * 4);
    c.pc = target;
}

/* Makes room for an exception frame on the supervisor stack. An odd stack
 * pointer halts the CPU instead: the frame's first write would fault, and so
 * would that address error's own frame. */
static bool open_frame(uint32_t bytes, uint32_t& sp) {
    M68kCpu& c = m68k_cpu;
    sp = c.r[15] - bytes;
    c.r[15] = sp;
    if (sp & 1) {
        halt();
        return false;
    }
    return true;
}

void m68k_exception(unsigned vector, uint32_t pushed_pc, int cycles) {
    M68kCpu& c = m68k_cpu;
    uint32_t sr = enter_supervisor();
    uint32_t sp;
    if (!open_frame(GROUP12_FRAME_BYTES, sp)) return;
    bus_write16(sp + 4, pushed_pc);
    bus_write16(sp, sr);
    bus_write16(sp + 2, pushed_pc >> 16);
    c.cycles_left -= cycles;
    load_vector(vector);
    if (c.pc & 1) m68k_jump_odd(c.pc, 0, c.pc);
}

void m68k_address_error(uint32_t address, unsigned access, uint32_t pushed_pc, int cycles_before) {
    M68kCpu& c = m68k_cpu;
    uint32_t sr = enter_supervisor();
    c.trace_armed = 0;
    c.cycles_left -= cycles_before + ADDRESS_ERROR_CYCLES;
    uint32_t sp;
    if (!open_frame(GROUP0_FRAME_BYTES, sp)) return;
    bus_write16(sp + 12, pushed_pc);
    bus_write16(sp + 8, sr);
    bus_write16(sp + 10, pushed_pc >> 16);
    bus_write16(sp + 6, c.ir);
    bus_write16(sp + 4, address);
    bus_write16(sp, (c.ir & 0xFFE0) | (access & 0x1F));
    bus_write16(sp + 2, address >> 16);
    load_vector(M68K_VEC_ADDRESS_ERROR);
    if (c.pc & 1) halt();
    m68k_update_attention();
}

/* A jump, return or exception that lands on an odd address faults on the
 * fetch of the first word there. */
void m68k_jump_odd(uint32_t target, int cycles_before, uint32_t pushed_pc) {
    m68k_address_error(target, program_fc() | M68K_ACCESS_READ, pushed_pc, cycles_before);
}

void m68k_illegal(void) {
    M68kCpu& c = m68k_cpu;
    unsigned line = c.ir >> 12;
    unsigned vector = line == 0xA ? M68K_VEC_LINE_A : line == 0xF ? M68K_VEC_LINE_F : M68K_VEC_ILLEGAL;
    c.trace_armed = 0;
    m68k_exception(vector, c.ppc, TIME_ILLEGAL);
}

void m68k_privilege_violation(void) {
    M68kCpu& c = m68k_cpu;
    c.trace_armed = 0;
    m68k_exception(M68K_VEC_PRIVILEGE, c.ppc, TIME_ILLEGAL);
}
