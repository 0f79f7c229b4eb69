/* Data movement: MOVE, MOVEA, MOVEQ, MOVEM, MOVEP, LEA, PEA, EXG, SWAP, EXT. */
#include "m68k_table.h"

// Implements the data movement instructions and registers their handlers. A typical handler
// resolves or reads the source, stores the value and takes its time from cycles_left; where the
// instruction sets flags, they follow from the value moved. Much of the detail concerns odd
// addresses: registers, flags and program counter must be left as the 68000 leaves them at the
// moment of the fault, so the order of address calculation, register update and write matters.
// m68k_ops_move_register fills the opcode table and has to run before dispatch.
static constexpr int move_dst_cycles(int m, int sz) { return sz == 4 ? MOVE_DST_TIME[m].lng : MOVE_DST_TIME[m].word; }

/* The flags a long MOVE has set when its destination write faults: the
 * 68000 evaluates them a word at a time, and only partly before the write.
 * A source already inside the CPU (register or immediate) and one just read
 * from memory differ. */
template <int SM, int DM> M68K_INLINE void move_long_fault_flags(uint32_t v) {
    M68kCpu& c = m68k_cpu;
    const bool inside = SM == EA_DN || SM == EA_AN || SM == EA_IMM;
    if (inside && (DM == EA_AI || DM == EA_PI)) return; /* nothing evaluated yet */
    if (!inside && (DM == EA_AI || DM == EA_PI || DM == EA_AL)) {
        // A value of 0x12340000 sets Z here although the long is not zero.
        set_nz<2>(v & 0xFFFF); /* from the low word */
        c.flag_v = c.flag_c = 0;
    } else if (inside && (DM == EA_DI || DM == EA_IX)) {
        // A value of 0x00008000 sets Z and clears N, since its high word is zero.
        set_nz<2>(v >> 16); /* from the high word; V and C untouched */
    } else {
        flags_logic<4>(v);
    }
}

template <int SM, int SZ, int DM> static void op_move(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t v, a = 0;
    // The source comes first because its extension words precede those of the destination, and
    // because its (An)+ or -(An) step must be visible to the destination address.
    if (!ea_read<SM, SZ>(OP_REG0, v, a)) return;
    unsigned dreg = OP_REG9;
    if (DM == EA_DN) {
        set_dreg<SZ>(dreg, v);
    } else {
        const bool register_src = SM == EA_DN || SM == EA_AN;
        // Kept because ea_address may fetch extension words and move the PC, while the fault frame
        // is built from the position before them.
        uint32_t pc_after_src = c.pc;
        uint32_t d;
        // With An = 0x2000, d is 0x1FFE, the address a fault would report; the long itself goes to
        // 0x1FFC. An is untouched until the parity test has passed.
        if (SZ == 4 && DM == EA_PD) d = c.r[8 + dreg] - 2; /* a long -(An) writes its low word first */
        else d = ea_address<DM, SZ>(dreg);
        if (SZ != 1 && M68K_UNLIKELY(d & 1)) {
            /* (An)+ and a long -(An) have not moved yet; a word -(An) write
             * comes after the next opcode's prefetch, which the frame then
             * shows as IR; from a register the second word of a long
             * absolute address is fetched before the write */
            if (SZ == 4) move_long_fault_flags<SM, DM>(v);
            else flags_logic<SZ>(v);
            // ea_address has already stepped An, so the old value is put back.
            if (DM == EA_PI) c.r[8 + dreg] = d;
            if (DM == EA_PD && SZ == 2) c.ir = bus_read16(c.pc);
            int late = (DM == EA_AL && register_src) ? 2 : 0;
            m68k_address_error(d, data_fc(), pc_after_src + 2 + late,
                               ea_cycles(SM, SZ) + MOVE_DST_TIME[DM].fault_lead + 2 * late);
            return;
        }
        if (SZ == 4 && DM == EA_PD) c.r[8 + dreg] = d - 2;
        bus_write<SZ>(SZ == 4 && DM == EA_PD ? d - 2 : d, v);
    }
    // Reached only once the destination is stored; a faulting write has set its own flags above.
    flags_logic<SZ>(v);
    c.cycles_left -= TIME_MOVE + ea_cycles(SM, SZ) + move_dst_cycles(DM, SZ);
}

template <int SM, int SZ> static void op_movea(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t v, a = 0;
    if (!ea_read<SM, SZ>(OP_REG0, v, a)) return;
    // MOVEA sets no flags. The load follows the source read, so in MOVEA.L (A0)+,A0 the value from
    // memory replaces the incremented address.
    c.r[8 + OP_REG9] = sign_extend<SZ>(v);
    c.cycles_left -= TIME_MOVE + ea_cycles(SM, SZ);
}

static void op_moveq(void) {
    M68kCpu& c = m68k_cpu;
    // The low opcode byte is signed: 0x80 loads 0xFFFFFF80.
    uint32_t v = (uint32_t)(int32_t)(int8_t)c.ir;
    c.r[OP_REG9] = v;
    flags_logic<4>(v);
    c.cycles_left -= TIME_MOVEQ;
}

template <int M> static void op_lea(void) {
    M68kCpu& c = m68k_cpu;
    // Only the address is computed and nothing is read from it, so an odd result is accepted.
    uint32_t a = ea_address<M, 4>(OP_REG0);
    c.r[8 + OP_REG9] = a;
    c.cycles_left -= CONTROL_TIME[M].lea;
}

template <int M> static void op_pea(void) {
    M68kCpu& c = m68k_cpu;
    // Taken before the stack pointer moves, so PEA (A7) pushes the old value of A7.
    uint32_t a = ea_address<M, 4>(OP_REG0);
    uint32_t sp = c.r[15] - 4;
    if (M68K_UNLIKELY(sp & 1)) {
        // The stack pointer stays lowered even when the push faults.
        c.r[15] = sp;
        m68k_address_error(sp, data_fc(), c.pc, CONTROL_TIME[M].pea - 12);
        return;
    }
    c.r[15] = sp;
    bus_write32(sp, a);
    c.cycles_left -= CONTROL_TIME[M].pea;
}

static void op_exg_dd(void) {
    M68kCpu& c = m68k_cpu;
    unsigned x = OP_REG9, y = OP_REG0;
    uint32_t t = c.r[x]; c.r[x] = c.r[y]; c.r[y] = t;
    c.cycles_left -= TIME_EXG;
}
static void op_exg_aa(void) {
    M68kCpu& c = m68k_cpu;
    unsigned x = 8 + OP_REG9, y = 8 + OP_REG0;
    uint32_t t = c.r[x]; c.r[x] = c.r[y]; c.r[y] = t;
    c.cycles_left -= TIME_EXG;
}
// Data registers are r[0] to r[7] and address registers r[8] to r[15], so adding 8 to one side is
// all that sets this form apart. All 32 bits are exchanged and no flag changes.
static void op_exg_da(void) {
    M68kCpu& c = m68k_cpu;
    unsigned x = OP_REG9, y = 8 + OP_REG0;
    uint32_t t = c.r[x]; c.r[x] = c.r[y]; c.r[y] = t;
    c.cycles_left -= TIME_EXG;
}

static void op_swap(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t v = c.r[OP_REG0];
    v = (v << 16) | (v >> 16);
    c.r[OP_REG0] = v;
    flags_logic<4>(v);
    c.cycles_left -= TIME_SWAP;
}
static void op_ext_w(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t v = (uint32_t)(int32_t)(int8_t)c.r[OP_REG0];
    // Only the low word is replaced: a low byte of 0x80 makes it 0xFF80 and the upper half of the
    // register stays.
    set_dreg<2>(OP_REG0, v);
    flags_logic<2>(v);
    c.cycles_left -= TIME_EXT;
}
static void op_ext_l(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t v = (uint32_t)(int32_t)(int16_t)c.r[OP_REG0];
    c.r[OP_REG0] = v;
    flags_logic<4>(v);
    c.cycles_left -= TIME_EXT;
}

/* MOVEM: the register list follows the opcode; -(An) takes it reversed. */
template <int M, int SZ> static void op_movem_store(void) {
    M68kCpu& c = m68k_cpu;
    // The list word comes before any extension words of the address, so it must be fetched first.
    uint32_t list = fetch16();
    unsigned reg = OP_REG0;
    const int per = SZ == 4 ? 8 : 4; /* cycles per register moved */
    int n = 0;
    if (M == EA_PD) {
        uint32_t a = c.r[8 + reg];
        for (int i = 0; i < 16; i++) {
            if (!(list & (1u << i))) continue;
            a -= SZ;
            // Steps of 2 or 4 keep the parity, so testing the first address covers the whole
            // transfer.
            if (n == 0 && (a & 1)) {
                m68k_address_error(a + (SZ == 4 ? 2 : 0), data_fc(), c.pc + 2, 4);
                return;
            }
            // Bit 0 is A7 and bit 15 is D0. As the address falls, D0 ends up lowest, the same
            // layout as the other modes produce. If An is in the list its original value is
            // stored, because An is updated only after the loop.
            bus_write<SZ>(a, c.r[15 - i]);
            n++;
        }
        c.r[8 + reg] = a;
    } else {
        uint32_t a = ea_address<M, SZ>(reg);
        for (int i = 0; i < 16; i++) {
            if (!(list & (1u << i))) continue;
            if (n == 0 && (a & 1)) {
                m68k_address_error(a, data_fc(), c.pc + 2, CONTROL_TIME[M].movem_store - 4);
                return;
            }
            bus_write<SZ>(a, c.r[i]);
            a += SZ;
            n++;
        }
    }
    c.cycles_left -= CONTROL_TIME[M].movem_store + n * per;
}

template <int M, int SZ> static void op_movem_load(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t list = fetch16();
    unsigned reg = OP_REG0;
    const int per = SZ == 4 ? 8 : 4; /* cycles per register moved */
    // For (An)+ the address is taken straight from the register; the step for the whole list is
    // applied at the end.
    uint32_t a = M == EA_PI ? c.r[8 + reg] : ea_address<M, SZ>(reg);
    int n = 0;
    for (int i = 0; i < 16; i++) {
        if (!(list & (1u << i))) continue;
        if (n == 0 && (a & 1)) {
            // Reads relative to the PC belong to program space and report that function code.
            unsigned fc = (M == EA_PCDI || M == EA_PCIX) ? program_fc() : data_fc();
            m68k_address_error(a, fc | M68K_ACCESS_READ, c.pc + 2, CONTROL_TIME[M].movem_load - 8);
            return;
        }
        // Word loads fill all 32 bits, data registers included: 0x8000 arrives as 0xFFFF8000.
        c.r[i] = sign_extend<SZ>(bus_read<SZ>(a));
        a += SZ;
        n++;
    }
    (void)bus_read16(a); /* the 68000 reads one word beyond the list */
    // Written last, so the final address wins over a value loaded into the same register from the
    // list.
    if (M == EA_PI) c.r[8 + reg] = a;
    c.cycles_left -= CONTROL_TIME[M].movem_load + n * per;
}

/* MOVEP: bytes at every other address from d16(Ay). */
template <int SZ> static void op_movep_load(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t a = c.r[8 + OP_REG0] + (uint32_t)(int32_t)(int16_t)fetch16();
    uint32_t v = 0;
    // The byte at the lowest address ends up highest. For a long the bytes come from a, a + 2, a +
    // 4 and a + 6; byte accesses need no parity test.
    for (int i = 0; i < SZ; i++) v = (v << 8) | bus_read8(a + 2 * i);
    set_dreg<SZ>(OP_REG9, v);
    c.cycles_left -= SZ == 4 ? TIME_MOVEP_LONG : TIME_MOVEP_WORD;
}
template <int SZ> static void op_movep_store(void) {
    M68kCpu& c = m68k_cpu;
    uint32_t a = c.r[8 + OP_REG0] + (uint32_t)(int32_t)(int16_t)fetch16();
    uint32_t v = c.r[OP_REG9];
    // The shifts run 24, 16, 8, 0 for a long and 8, 0 for a word, so the high byte goes out first.
    for (int i = 0; i < SZ; i++) bus_write8(a + 2 * i, v >> (8 * (SZ - 1 - i)));
    c.cycles_left -= SZ == 4 ? TIME_MOVEP_LONG : TIME_MOVEP_WORD;
}

template <int SZ, int DM> struct MoveRow {
    static void install(uint32_t base) {
        static const M68kHandler h[EA_COUNT] = M68K_EA_HANDLERS(op_move, SZ, DM);
        uint32_t src_modes = SZ == 1 ? EAM_DATA : EAM_ALL;
        // Up to EA_IX the mode constant doubles as the opcode's mode field. The destination has
        // its register in bits 9-11 and its mode in bits 6-8, the reverse of the source's order.
        if (DM <= EA_IX) {
            for (unsigned reg = 0; reg < 8; reg++) table_set_ea(base | (reg << 9) | (DM << 6), src_modes, h);
        } else {
            /* absolute destinations: mode 7 with register 0 (word) or 1 (long) */
            table_set_ea(base | ((unsigned)(DM - EA_AW) << 9) | (7 << 6), src_modes, h);
        }
    }
};

template <int SZ> static void install_move(uint32_t base) {
    MoveRow<SZ, EA_DN>::install(base);
    MoveRow<SZ, EA_AI>::install(base);
    MoveRow<SZ, EA_PI>::install(base);
    MoveRow<SZ, EA_PD>::install(base);
    MoveRow<SZ, EA_DI>::install(base);
    MoveRow<SZ, EA_IX>::install(base);
    MoveRow<SZ, EA_AW>::install(base);
    MoveRow<SZ, EA_AL>::install(base);
    // Destination mode 1 is MOVEA, which has no byte size.
    if (SZ != 1) {
        static const M68kHandler ha[EA_COUNT] = M68K_EA_HANDLERS(op_movea, SZ);
        for (unsigned reg = 0; reg < 8; reg++) table_set_ea(base | (reg << 9) | (1 << 6), EAM_ALL, ha);
    }
}

void m68k_ops_move_register(void) {
    // MOVE has its own size code in bits 12 and 13: 1 is byte, 2 is long and 3 is word.
    install_move<1>(0x1000);
    install_move<4>(0x2000);
    install_move<2>(0x3000);
    for (unsigned n = 0; n < 8; n++)
        for (unsigned d = 0; d < 256; d++) m68k_op_table[0x7000 | (n << 9) | d] = op_moveq;

    static const M68kHandler lea[EA_COUNT] = M68K_EA_HANDLERS(op_lea);
    table_set_ea_reg9(0x41C0, EAM_CONTROL, lea);
    static const M68kHandler pea[EA_COUNT] = M68K_EA_HANDLERS(op_pea);
    table_set_ea(0x4840, EAM_CONTROL, pea);

    // EXG sits in the AND line, on register modes that AND Dn,<ea> leaves free.
    for (unsigned x = 0; x < 8; x++) {
        table_set_reg(0xC140 | (x << 9), 0, op_exg_dd);
        table_set_reg(0xC148 | (x << 9), 0, op_exg_aa);
        table_set_reg(0xC188 | (x << 9), 0, op_exg_da);
    }
    // SWAP shares its base with PEA and EXT shares its bases with the MOVEM stores; the data
    // register mode, which neither PEA nor MOVEM accepts, keeps them apart.
    table_set_reg(0x4840, 0, op_swap);
    table_set_reg(0x4880, 0, op_ext_w);
    table_set_reg(0x48C0, 0, op_ext_l);

    static const M68kHandler store_w[EA_COUNT] = M68K_EA_HANDLERS(op_movem_store, 2);
    static const M68kHandler store_l[EA_COUNT] = M68K_EA_HANDLERS(op_movem_store, 4);
    static const M68kHandler load_w[EA_COUNT] = M68K_EA_HANDLERS(op_movem_load, 2);
    static const M68kHandler load_l[EA_COUNT] = M68K_EA_HANDLERS(op_movem_load, 4);
    // Stores accept -(An) but not (An)+ or PC-relative modes; the loads below accept (An)+ and
    // PC-relative modes but not -(An).
    table_set_ea(0x4880, EAM_CONTROL_ALT | (1u << EA_PD), store_w);
    table_set_ea(0x48C0, EAM_CONTROL_ALT | (1u << EA_PD), store_l);
    table_set_ea(0x4C80, EAM_CONTROL | (1u << EA_PI), load_w);
    table_set_ea(0x4CC0, EAM_CONTROL | (1u << EA_PI), load_l);

    for (unsigned x = 0; x < 8; x++) {
        // MOVEP uses the address register mode, which the bit instructions with a register bit
        // number do not accept.
        table_set_reg(0x0108 | (x << 9), 0, op_movep_load<2>);
        table_set_reg(0x0148 | (x << 9), 0, op_movep_load<4>);
        table_set_reg(0x0188 | (x << 9), 0, op_movep_store<2>);
        table_set_reg(0x01C8 | (x << 9), 0, op_movep_store<4>);
    }
}
