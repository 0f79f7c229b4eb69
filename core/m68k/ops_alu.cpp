/* Two-operand arithmetic and logic: ADD, SUB, CMP, AND, OR, EOR with their
 * address (A), immediate (I), quick (Q) and extended (X) forms, and CMPM. */
#include "m68k_table.h"

// Builds the handlers for two-operand arithmetic and enters them in the opcode table. Each handler
// is a template instance for a fixed operation and size, and usually an addressing mode, so those
// choices are settled at compile time. At run time a handler reads its operands, lets alu or
// alu_extended compute the result and flags, stores the result unless it is a compare, and takes
// the cost from cycles_left. When an operand read reports failure the handler returns at once,
// before any result, flag or normal cycle charge. m68k_ops_alu_register has to run before these
// opcodes are dispatched.
enum { ALU_ADD, ALU_SUB, ALU_CMP, ALU_AND, ALU_OR, ALU_EOR };

/* dst OP src for the operation, setting the flags; returns the result. */
template <int OP, int SZ> M68K_INLINE uint32_t alu(uint32_t dst, uint32_t src) {
    M68kCpu& c = m68k_cpu;
    const uint32_t m = size_mask<SZ>(), msb = size_msb<SZ>();
    uint32_t r;
    switch (OP) {
    case ALU_ADD:
        r = (dst + src) & m;
        // The top bits of the inputs and of the truncated result are enough to recover the carry:
        // both inputs had the bit, or one had it and the result lost it. For bytes, 0xF0 + 0x20
        // gives r = 0x10, so C and X are set.
        c.flag_c = c.flag_x = (((src & dst) | (~r & (src | dst))) & msb) != 0;
        c.flag_v = (((src ^ r) & (dst ^ r)) & msb) != 0;
        break;
    case ALU_SUB:
    case ALU_CMP:
        r = (dst - src) & m;
        c.flag_c = (((src & ~dst) | (r & ~dst) | (src & r)) & msb) != 0;
        // CMP leaves X alone, so a compare between the steps of an ADDX or SUBX chain does not
        // disturb the carry being passed along.
        if (OP == ALU_SUB) c.flag_x = c.flag_c;
        // Overflow needs operands of different sign and a result whose sign differs from dst: byte
        // 0x80 - 0x01 gives 0x7F and sets V.
        c.flag_v = (((src ^ dst) & (r ^ dst)) & msb) != 0;
        break;
    case ALU_AND: r = dst & src & m; c.flag_v = c.flag_c = 0; break;
    case ALU_OR: r = (dst | src) & m; c.flag_v = c.flag_c = 0; break;
    default: r = (dst ^ src) & m; c.flag_v = c.flag_c = 0; break;
    }
    set_nz<SZ>(r);
    return r;
}

static constexpr bool is_reg_or_imm(int m) { return m == EA_DN || m == EA_AN || m == EA_IMM; }

/* <ea> OP Dn -> Dn, and CMP <ea>,Dn */
template <int M, int OP, int SZ> static void op_ea_to_dn(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t s, a = 0;
    if (!ea_read<M, SZ>(OP_REG0, s, a)) return;
    unsigned dn = OP_REG9;
    uint32_t r = alu<OP, SZ>(c.r[dn] & size_mask<SZ>(), s);
    if (OP != ALU_CMP) set_dreg<SZ>(dn, r);
    int t = form_time(OP == ALU_CMP ? TIME_CMP_TO_DN : TIME_ALU_TO_DN, is_reg_or_imm(M), SZ);
    c.cycles_left -= t + ea_cycles(M, SZ);
}

/* Dn OP <ea> -> <ea> (memory), also EOR Dn,<ea> with a data register */
template <int M, int OP, int SZ> static void op_dn_to_ea(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t d, a = 0;
    if (!ea_read<M, SZ>(OP_REG0, d, a)) return;
    uint32_t r = alu<OP, SZ>(d, c.r[OP_REG9] & size_mask<SZ>());
    // The address found by ea_read is reused here, so a (An)+ or -(An) operand is stepped once for
    // the read and write together.
    ea_write_back<M, SZ>(OP_REG0, a, r);
    c.cycles_left -= form_time(TIME_ALU_TO_EA, M == EA_DN, SZ) + ea_cycles(M, SZ);
}

/* ADDA, SUBA, CMPA: the source is sign-extended to 32 bits. */
template <int M, int OP, int SZ> static void op_ea_to_an(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t s, a = 0;
    if (!ea_read<M, SZ>(OP_REG0, s, a)) return;
    // A word source of 0x8000 becomes 0xFFFF8000, so ADDA.W with it lowers the address by 32768.
    s = sign_extend<SZ>(s);
    uint32_t& an = c.r[8 + OP_REG9];
    int t;
    // CMPA compares all 32 bits even for a word source, hence the fixed size 4. ADDA and SUBA
    // bypass alu because they must leave the flags as they are.
    if (OP == ALU_CMP) { alu<ALU_CMP, 4>(an, s); t = form_time(TIME_CMPA, is_reg_or_imm(M), SZ); }
    else {
        an = OP == ALU_ADD ? an + s : an - s;
        t = form_time(TIME_ALU_TO_AN, is_reg_or_imm(M), SZ);
    }
    c.cycles_left -= t + ea_cycles(M, SZ);
}

/* ADDI, SUBI, CMPI, ANDI, ORI, EORI */
template <int M, int OP, int SZ> static void op_imm_to_ea(void) {
    M68kCpu& c = m68k_cpu;
    // The immediate comes before the extension words of the address in the instruction stream, so
    // it must be fetched before ea_read. A byte immediate is the low half of its word.
    uint32_t s = SZ == 4 ? fetch32() : (fetch16() & size_mask<SZ>());
    uint32_t d, a = 0;
    // Time already spent fetching the immediate, at 4 cycles a word, handed to ea_read as its
    // lead.
    const int imm_time = SZ == 4 ? 8 : 4;
    if (!ea_read<M, SZ>(OP_REG0, d, a, imm_time)) return;
    uint32_t r = alu<OP, SZ>(d, s);
    int t;
    if (OP == ALU_CMP) t = form_time(TIME_CMPI, M == EA_DN, SZ);
    else {
        ea_write_back<M, SZ>(OP_REG0, a, r);
        t = form_time(TIME_IMM_TO_EA, M == EA_DN, SZ);
    }
    c.cycles_left -= t + ea_cycles(M, SZ);
}

/* ADDQ, SUBQ: data 1-8 from bits 9-11; on an address register the whole
 * register changes and no flag does. */
template <int M, int OP, int SZ> static void op_quick(void) {
    M68kCpu& c = m68k_cpu;
    // A field of 0 stands for 8: (0 - 1) & 7 is 7, plus 1 is 8. A field of 3 gives 2 + 1 = 3.
    uint32_t q = ((OP_REG9 - 1) & 7) + 1;
    if (M == EA_AN) {
        uint32_t& an = c.r[8 + OP_REG0];
        an = OP == ALU_ADD ? an + q : an - q;
        c.cycles_left -= TIME_ADDQ_AN;
        return;
    }
    uint32_t d, a = 0;
    if (!ea_read<M, SZ>(OP_REG0, d, a)) return;
    uint32_t r = alu<OP, SZ>(d, q);
    ea_write_back<M, SZ>(OP_REG0, a, r);
    c.cycles_left -= form_time(TIME_ALU_TO_EA, M == EA_DN, SZ) + ea_cycles(M, SZ);
}

/* ADDX, SUBX: Z is only ever cleared. */
template <int OP, int SZ> M68K_INLINE uint32_t alu_extended(uint32_t dst, uint32_t src) {
    M68kCpu& c = m68k_cpu;
    const uint32_t m = size_mask<SZ>(), msb = size_msb<SZ>();
    uint32_t r;
    if (OP == ALU_ADD) {
        r = (dst + src + c.flag_x) & m;
        c.flag_c = (((src & dst) | (~r & (src | dst))) & msb) != 0;
        c.flag_v = (((src ^ r) & (dst ^ r)) & msb) != 0;
    } else {
        r = (dst - src - c.flag_x) & m;
        c.flag_c = (((src & ~dst) | (r & ~dst) | (src & r)) & msb) != 0;
        c.flag_v = (((src ^ dst) & (r ^ dst)) & msb) != 0;
    }
    // X is replaced only now, because the sum or difference above still needed the incoming value.
    c.flag_x = c.flag_c;
    set_flag_n((r & msb) != 0);
    // Z survives a zero result, so after a multi-word chain it tells whether the whole number is
    // zero, provided the program set Z before the first step.
    clear_z_unless_zero(r);
    return r;
}

template <int OP, int SZ> static void op_x_reg(void) {
    M68kCpu& c = m68k_cpu;
    unsigned dx = OP_REG9;
    uint32_t r = alu_extended<OP, SZ>(c.r[dx] & size_mask<SZ>(), c.r[OP_REG0] & size_mask<SZ>());
    set_dreg<SZ>(dx, r);
    c.cycles_left -= form_time(TIME_EXTENDED, true, SZ);
}

/* ADDX/SUBX -(Ay),-(Ax). A long operand is read low word first, so an odd
 * address faults at An - 2 before the register moves. */
template <int SZ> M68K_INLINE bool x_operand(unsigned reg, uint32_t& v, uint32_t& addr, int lead) {
    M68kCpu& c = m68k_cpu;
    // Stepping down by 4 keeps the parity, so An itself can be tested before it is changed.
    if (SZ == 4 && M68K_UNLIKELY(c.r[8 + reg] & 1)) {
        m68k_address_error(c.r[8 + reg] - 2, data_fc() | M68K_ACCESS_READ, c.pc + 2, lead + 2);
        return false;
    }
    return ea_read<EA_PD, SZ>(reg, v, addr, lead);
}

template <int OP, int SZ> static void op_x_mem(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t s, d, as = 0, ad = 0;
    if (!x_operand<SZ>(OP_REG0, s, as, 0)) return;
    // The lead is the bus time of the source read already done, 8 cycles for a long and 4
    // otherwise. The source goes first, so with the same register twice the destination is the
    // operand below it.
    if (!x_operand<SZ>(OP_REG9, d, ad, SZ == 4 ? 8 : 4)) return;
    uint32_t r = alu_extended<OP, SZ>(d, s);
    bus_write<SZ>(ad, r);
    c.cycles_left -= form_time(TIME_EXTENDED, false, SZ);
}

/* CMPM (Ay)+,(Ax)+ */
template <int SZ> M68K_INLINE bool cmpm_operand(unsigned reg, uint32_t& v, int lead) {
    M68kCpu& c = m68k_cpu;
    uint32_t a = c.r[8 + reg];
    if (SZ != 1 && M68K_UNLIKELY(a & 1)) {
        if (lead == 0) c.r[8 + reg] = a + 2; /* only the first operand's register has moved */
        m68k_address_error(a, data_fc() | M68K_ACCESS_READ, c.pc + 2, lead);
        return false;
    }
    // A byte step through A7 is 2 rather than 1, which keeps the stack pointer even.
    c.r[8 + reg] = a + ((SZ == 1 && reg == 7) ? 2 : SZ);
    v = bus_read<SZ>(a);
    return true;
}

template <int SZ> static void op_cmpm(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t s, d;
    if (!cmpm_operand<SZ>(OP_REG0, s, 0)) return;
    if (!cmpm_operand<SZ>(OP_REG9, d, SZ == 4 ? 8 : 4)) return;
    // Only the flags matter, so the result is dropped. The second operand, from (Ax)+, is the one
    // subtracted from.
    alu<ALU_CMP, SZ>(d, s);
    c.cycles_left -= form_time(TIME_CMPM, false, SZ);
}

/* The three sizes of one handler template, as (byte, word, long) tables. */
template <int OP, int SZ> struct AluSet {
    // Operation size as encoded in opcode bits 6 and 7; the value 3 is left for other instructions
    // such as ADDA.
    static constexpr int size_field = SZ == 1 ? 0 : SZ == 2 ? 1 : 2;
    static void install(uint32_t line, uint32_t ea_dn_modes, bool dn_to_ea, uint32_t dn_ea_modes) {
        static const M68kHandler to_dn[EA_COUNT] = M68K_EA_HANDLERS(op_ea_to_dn, OP, SZ);
        static const M68kHandler to_ea[EA_COUNT] = M68K_EA_HANDLERS(op_dn_to_ea, OP, SZ);
        // A mask of 0 means the operation has no form ending in Dn, as with EOR. Byte size drops
        // address registers as a source, since they have no byte access.
        if (ea_dn_modes)
            table_set_ea_reg9(line | (size_field << 6), SZ == 1 ? ea_dn_modes & ~(1u << EA_AN) : ea_dn_modes, to_dn);
        // Bit 8 selects the direction from Dn to the effective address.
        if (dn_to_ea) table_set_ea_reg9(line | 0x100 | (size_field << 6), dn_ea_modes, to_ea);
    }
    static void install_imm(uint32_t base, uint32_t modes) {
        static const M68kHandler h[EA_COUNT] = M68K_EA_HANDLERS(op_imm_to_ea, OP, SZ);
        table_set_ea(base | (size_field << 6), modes, h);
    }
    static void install_quick(uint32_t base) {
        static const M68kHandler h[EA_COUNT] = M68K_EA_HANDLERS(op_quick, OP, SZ);
        // Address registers can be the target of a word or long quick operation, but not of a byte
        // one.
        uint32_t modes = SZ == 1 ? EAM_DATA_ALT : EAM_ALTERABLE;
        table_set_ea_reg9(base | (size_field << 6), modes, h);
    }
    static void install_x(uint32_t line) {
        for (unsigned x = 0; x < 8; x++) {
            // Bit 3 separates the register form from the -(Ay),-(Ax) form. Both use mode values
            // that the memory-only Dn to <ea> forms of ADD and SUB leave free.
            table_set_reg(line | 0x100 | (x << 9) | (size_field << 6), 0, op_x_reg<OP, SZ>);
            table_set_reg(line | 0x108 | (x << 9) | (size_field << 6), 0, op_x_mem<OP, SZ>);
        }
    }
};

template <int OP> static void install_all_sizes(uint32_t line, uint32_t ea_dn_modes, bool dn_to_ea, uint32_t dn_ea_modes) {
    AluSet<OP, 1>::install(line, ea_dn_modes, dn_to_ea, dn_ea_modes);
    AluSet<OP, 2>::install(line, ea_dn_modes, dn_to_ea, dn_ea_modes);
    AluSet<OP, 4>::install(line, ea_dn_modes, dn_to_ea, dn_ea_modes);
}
template <int OP> static void install_imm_all(uint32_t base, uint32_t modes) {
    AluSet<OP, 1>::install_imm(base, modes);
    AluSet<OP, 2>::install_imm(base, modes);
    AluSet<OP, 4>::install_imm(base, modes);
}
template <int OP> static void install_a(uint32_t line) {
    static const M68kHandler w[EA_COUNT] = M68K_EA_HANDLERS(op_ea_to_an, OP, 2);
    static const M68kHandler l[EA_COUNT] = M68K_EA_HANDLERS(op_ea_to_an, OP, 4);
    // Size field 3 marks the address register forms, and bit 8 then tells word from long.
    table_set_ea_reg9(line | 0x0C0, EAM_ALL, w);
    table_set_ea_reg9(line | 0x1C0, EAM_ALL, l);
}

/* ADDQ/SUBQ at quick_base and ADDX/SUBX in their operation's line. */
template <int OP> static void install_quick_and_x(uint32_t quick_base, uint32_t line) {
    AluSet<OP, 1>::install_quick(quick_base);
    AluSet<OP, 2>::install_quick(quick_base);
    AluSet<OP, 4>::install_quick(quick_base);
    AluSet<OP, 1>::install_x(line);
    AluSet<OP, 2>::install_x(line);
    AluSet<OP, 4>::install_x(line);
}

void m68k_ops_alu_register(void) {
    install_all_sizes<ALU_OR>(0x8000, EAM_DATA, true, EAM_MEMORY_ALT);
    install_all_sizes<ALU_SUB>(0x9000, EAM_ALL, true, EAM_MEMORY_ALT);
    // CMP and EOR share this line: CMP has bit 8 clear and EOR has it set, so each is installed
    // with the other's direction switched off.
    install_all_sizes<ALU_CMP>(0xB000, EAM_ALL, false, 0);
    install_all_sizes<ALU_EOR>(0xB000, 0, true, EAM_DATA_ALT);
    install_all_sizes<ALU_AND>(0xC000, EAM_DATA, true, EAM_MEMORY_ALT);
    install_all_sizes<ALU_ADD>(0xD000, EAM_ALL, true, EAM_MEMORY_ALT);
    install_a<ALU_SUB>(0x9000);
    install_a<ALU_CMP>(0xB000);
    install_a<ALU_ADD>(0xD000);

    install_imm_all<ALU_OR>(0x0000, EAM_DATA_ALT);
    install_imm_all<ALU_AND>(0x0200, EAM_DATA_ALT);
    install_imm_all<ALU_SUB>(0x0400, EAM_DATA_ALT);
    install_imm_all<ALU_ADD>(0x0600, EAM_DATA_ALT);
    install_imm_all<ALU_EOR>(0x0A00, EAM_DATA_ALT);
    install_imm_all<ALU_CMP>(0x0C00, EAM_DATA_ALT);

    install_quick_and_x<ALU_ADD>(0x5000, 0xD000);
    install_quick_and_x<ALU_SUB>(0x5100, 0x9000);
    for (unsigned x = 0; x < 8; x++) {
        // CMPM takes the address register mode that EOR cannot use, so the two sets of entries do
        // not collide.
        table_set_reg(0xB108 | (x << 9), 0, op_cmpm<1>);
        table_set_reg(0xB148 | (x << 9), 0, op_cmpm<2>);
        table_set_reg(0xB188 | (x << 9), 0, op_cmpm<4>);
    }
}
