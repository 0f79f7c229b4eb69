/* Helpers that fill the opcode table: effective-address classes and the
 * expansion of one handler template over all addressing modes. */
#ifndef PNX07_M68K_TABLE_H
#define PNX07_M68K_TABLE_H

#include "m68k_cpu.h"

/* Addressing-mode classes as bit sets over the EA_ kinds. */
enum : uint32_t {
    EAM_ALL = 0xFFF,
    EAM_DATA = EAM_ALL & ~(1u << EA_AN),
    EAM_MEMORY = EAM_ALL & ~((1u << EA_DN) | (1u << EA_AN)),
    EAM_ALTERABLE = 0x1FF,
    EAM_DATA_ALT = 0x1FF & ~(1u << EA_AN),
    EAM_MEMORY_ALT = 0x1FC,
    EAM_CONTROL = (1u << EA_AI) | (1u << EA_DI) | (1u << EA_IX) | (1u << EA_AW) | (1u << EA_AL) |
                  (1u << EA_PCDI) | (1u << EA_PCIX),
    EAM_CONTROL_ALT = (1u << EA_AI) | (1u << EA_DI) | (1u << EA_IX) | (1u << EA_AW) | (1u << EA_AL),
};

/* The EA_ kind of a 6-bit mode/register field, or -1 for the unused codes. */
static inline int ea_kind(unsigned field) {
    unsigned mode = (field >> 3) & 7, reg = field & 7;
    if (mode < 7) return (int)mode;
    return reg <= 4 ? (int)(EA_AW + reg) : -1;
}

/* One handler per addressing mode, from a template whose first parameter is
 * the mode. */
#define M68K_EA_HANDLERS(fn, ...)                                                        \
    {                                                                                  \
        fn<EA_DN, ##__VA_ARGS__>, fn<EA_AN, ##__VA_ARGS__>, fn<EA_AI, ##__VA_ARGS__>,  \
        fn<EA_PI, ##__VA_ARGS__>, fn<EA_PD, ##__VA_ARGS__>, fn<EA_DI, ##__VA_ARGS__>,  \
        fn<EA_IX, ##__VA_ARGS__>, fn<EA_AW, ##__VA_ARGS__>, fn<EA_AL, ##__VA_ARGS__>,  \
        fn<EA_PCDI, ##__VA_ARGS__>, fn<EA_PCIX, ##__VA_ARGS__>, fn<EA_IMM, ##__VA_ARGS__> \
    }

/* Installs handlers[kind] at base | ea for every ea field whose kind is in
 * `modes`. */
static inline void table_set_ea(uint32_t base, uint32_t modes, const M68kHandler* handlers) {
    for (unsigned ea = 0; ea < 64; ea++) {
        int k = ea_kind(ea);
        if (k >= 0 && (modes & (1u << k))) m68k_op_table[base | ea] = handlers[k];
    }
}

/* Installs one handler at base | (n << shift) for n in 0..7. */
static inline void table_set_reg(uint32_t base, unsigned shift, M68kHandler h) {
    for (unsigned n = 0; n < 8; n++) m68k_op_table[base | (n << shift)] = h;
}

/* Installs handlers over the EA field and a register field at bits 9-11. */
static inline void table_set_ea_reg9(uint32_t base, uint32_t modes, const M68kHandler* handlers) {
    for (unsigned n = 0; n < 8; n++) table_set_ea(base | (n << 9), modes, handlers);
}

#define OP_REG9 ((m68k_cpu.ir >> 9) & 7)
#define OP_REG0 (m68k_cpu.ir & 7)

#endif
