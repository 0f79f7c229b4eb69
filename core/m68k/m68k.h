/* The board's 68000: a plain MC68000 interpreter with address-error emulation
 * and autovectored interrupts. One process-wide CPU; the user supplies the six
 * memory functions below. */
#ifndef PNX07_M68K_H
#define PNX07_M68K_H

#ifdef __cplusplus
extern "C" {
#endif

#define M68K_CPU_TYPE_68000 1

typedef enum {
    M68K_REG_D0 = 0, M68K_REG_D1, M68K_REG_D2, M68K_REG_D3,
    M68K_REG_D4, M68K_REG_D5, M68K_REG_D6, M68K_REG_D7,
    M68K_REG_A0, M68K_REG_A1, M68K_REG_A2, M68K_REG_A3,
    M68K_REG_A4, M68K_REG_A5, M68K_REG_A6, M68K_REG_A7,
    M68K_REG_PC,  /* address of the next instruction */
    M68K_REG_SR,  /* status register */
    M68K_REG_SP,  /* the active stack pointer (A7) */
    M68K_REG_USP, /* user stack pointer */
    M68K_REG_ISP, /* supervisor stack pointer */
    M68K_REG_PPC, /* address of the last instruction started */
    M68K_REG_IR   /* the last instruction word */
} m68k_register_t;

/* Builds the opcode table; acts once per process. */
void m68k_init(void);
void m68k_set_cpu_type(unsigned int cpu_type);

/* Hardware reset: supervisor mode, mask 7, trace off, not stopped or halted;
 * SSP and PC from the long words at 0 and 4. Data and address registers, USP
 * and the condition codes keep their values. The next m68k_execute runs no
 * instruction and reports the 40 reset cycles when asked for 40 or fewer;
 * asked for more, it spends the 40 first and runs instructions for the rest. */
void m68k_pulse_reset(void);

/* Runs whole instructions until at least `cycles` are used; returns the cycles
 * used, which may exceed the request by one instruction or exception entry.
 * A pending interrupt is taken first, also when stopped. A stopped or halted
 * CPU uses the whole request. A request of 0 or less runs nothing. */
int m68k_execute(int cycles);

/* Level-triggered autovectored interrupt request, 0 to 7: taken (vector
 * 24 + level) when above the interrupt mask, level 7 always; taking it clears
 * the pending level. May be called from inside a memory function: the
 * interrupt is then taken after the current instruction. */
void m68k_set_irq(unsigned int level);

/* The whole CPU state as a plain block of m68k_context_size() bytes: 592 in
 * 64-bit builds, 544 in 32-bit builds, with no pointers inside.
 * m68k_get_context returns the size and copies when dst is not null.
 * m68k_set_context forces every field into range, so that any block, even a
 * damaged one, is safe to load. */
unsigned int m68k_context_size(void);
unsigned int m68k_get_context(void* dst);
void m68k_set_context(const void* src);
/* 1 when the block is one that m68k_get_context could have written, else 0. */
int m68k_context_valid(const void* src);

/* Registers of a context block, or of the live CPU when context is null. */
unsigned int m68k_get_reg(const void* context, m68k_register_t reg);
void m68k_set_reg(m68k_register_t reg, unsigned int value);

/* Memory functions, defined by the user of the CPU. Addresses are 32-bit (the
 * bus decodes 24). Instruction words are read through the 16-bit function; a
 * long access calls the 32-bit function. */
unsigned int m68k_read_memory_8(unsigned int address);
unsigned int m68k_read_memory_16(unsigned int address);
unsigned int m68k_read_memory_32(unsigned int address);
void m68k_write_memory_8(unsigned int address, unsigned int value);
void m68k_write_memory_16(unsigned int address, unsigned int value);
void m68k_write_memory_32(unsigned int address, unsigned int value);

#ifdef __cplusplus
}
#endif

#endif
