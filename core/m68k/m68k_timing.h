/* The 68000's timing figures by addressing mode, laid out as the timing
 * tables give them, and the bus-level figures that address errors reveal. */
#ifndef PNX07_M68K_TIMING_H
#define PNX07_M68K_TIMING_H

#include <stdint.h>

/* Effective-address modes as the opcode table expands them: the seven
 * register modes, then mode 7's sub-modes. They index the rows below. */
enum {
    EA_DN = 0, EA_AN, EA_AI, EA_PI, EA_PD, EA_DI, EA_IX,
    EA_AW, EA_AL, EA_PCDI, EA_PCIX, EA_IMM, EA_COUNT
};

/* Effective-address calculation and operand fetch, in cycles. */
struct EaTime {
    uint8_t word;  /* byte or word operand */
    uint8_t lng;   /* long operand */
    uint8_t lead;  /* spent before the first operand access: arithmetic and extension words */
    int8_t fault_pc_word, fault_pc_long; /* PC a faulting operand access stacks, relative to the PC after the mode's extension words */
};
static constexpr EaTime EA_TIME[EA_COUNT] = {
    /*                word long lead  fault PC w/l */
    /* Dn         */ { 0,   0,   0,    0,  0},
    /* An         */ { 0,   0,   0,    0,  0},
    /* (An)       */ { 4,   8,   0,    0,  0},
    /* (An)+      */ { 4,   8,   0,    0,  0},
    /* -(An)      */ { 6,  10,   2,    2,  0},
    /* (d16,An)   */ { 8,  12,   4,   -2, -2},
    /* (d8,An,Xn) */ {10,  14,   6,   -2, -2},
    /* (xxx).W    */ { 8,  12,   4,    0,  0},
    /* (xxx).L    */ {12,  16,   8,    0,  0},
    /* (d16,PC)   */ { 8,  12,   4,   -2, -2},
    /* (d8,PC,Xn) */ {10,  14,   6,   -2, -2},
    /* #<data>    */ { 4,   8,   0,    0,  0},
};

/* MOVE's destination: the write and its address calculation (a -(An)
 * destination costs no more than (An)), and the time from the end of the
 * source fetch to a faulting write. */
struct MoveDstTime { uint8_t word, lng, fault_lead; };
static constexpr MoveDstTime MOVE_DST_TIME[EA_COUNT] = {
    /*                word long fault lead */
    /* Dn         */ { 0,   0,   0},
    /* An         */ { 0,   0,   0},
    /* (An)       */ { 4,   8,   0},
    /* (An)+      */ { 4,   8,   0},
    /* -(An)      */ { 4,   8,   4},
    /* (d16,An)   */ { 8,  12,   4},
    /* (d8,An,Xn) */ {10,  14,   6},
    /* (xxx).W    */ { 8,  12,   4},
    /* (xxx).L    */ {12,  16,   4},
    /* (d16,PC)   */ { 0,   0,   0},
    /* (d8,PC,Xn) */ { 0,   0,   0},
    /* #<data>    */ { 0,   0,   0},
};

/* The control instructions, whole times by mode; MOVEM adds 4 cycles per
 * word and 8 per long moved. */
struct ControlTime { uint8_t jmp, jsr, lea, pea, movem_load, movem_store; };
static constexpr ControlTime CONTROL_TIME[EA_COUNT] = {
    /*                JMP JSR LEA PEA MOVEM M>R R>M */
    /* Dn         */ { 0,  0,  0,  0,  0,  0},
    /* An         */ { 0,  0,  0,  0,  0,  0},
    /* (An)       */ { 8, 16,  4, 12, 12,  8},
    /* (An)+      */ { 0,  0,  0,  0, 12,  0},
    /* -(An)      */ { 0,  0,  0,  0,  0,  8},
    /* (d16,An)   */ {10, 18,  8, 16, 16, 12},
    /* (d8,An,Xn) */ {14, 22, 12, 20, 18, 14},
    /* (xxx).W    */ {10, 18,  8, 16, 16, 12},
    /* (xxx).L    */ {12, 20, 12, 20, 20, 16},
    /* (d16,PC)   */ {10, 18,  8, 16, 16,  0},
    /* (d8,PC,Xn) */ {14, 22, 12, 20, 18,  0},
    /* #<data>    */ { 0,  0,  0,  0,  0,  0},
};

/* Base times of the instruction forms that add an effective-address time:
 * with a register operand and with a memory operand, byte/word and long. */
struct FormTime { uint8_t reg_word, reg_long, mem_word, mem_long; };
/*                                      reg w/l   mem w/l */
static constexpr FormTime TIME_ALU_TO_EA = {4, 8, 8, 12};  /* ADD SUB AND OR EOR Dn,<ea>; ADDQ SUBQ */
static constexpr FormTime TIME_IMM_TO_EA = {8, 16, 12, 20}; /* ADDI SUBI ANDI ORI EORI */
static constexpr FormTime TIME_CMPI = {8, 14, 8, 12};
static constexpr FormTime TIME_UNARY = {4, 6, 8, 12};       /* NEG NEGX NOT CLR */
static constexpr FormTime TIME_EXTENDED = {4, 8, 18, 30};   /* ADDX SUBX: Dn,Dn and -(An),-(An) */
static constexpr FormTime TIME_CMPM = {0, 0, 12, 20};
/* <ea>,Dn and <ea>,An: "reg" is a register or immediate source. */
static constexpr FormTime TIME_ALU_TO_DN = {4, 8, 4, 6};    /* ADD SUB AND OR */
static constexpr FormTime TIME_CMP_TO_DN = {4, 6, 4, 6};
static constexpr FormTime TIME_ALU_TO_AN = {8, 8, 8, 6};    /* ADDA SUBA */
static constexpr FormTime TIME_CMPA = {6, 6, 6, 6};

constexpr int form_time(const FormTime& t, bool reg, int sz) {
    return reg ? (sz == 4 ? t.reg_long : t.reg_word) : (sz == 4 ? t.mem_long : t.mem_word);
}

/* Whole or base times of the other instructions. */
enum {
    TIME_MOVE = 4, TIME_MOVEQ = 4, TIME_MOVEP_WORD = 16, TIME_MOVEP_LONG = 24,
    TIME_EXG = 6, TIME_SWAP = 4, TIME_EXT = 4, TIME_NOP = 4, TIME_TST = 4,
    TIME_ADDQ_AN = 8, TIME_TAS_REG = 4, TIME_TAS_MEM = 10,
    TIME_SHIFT_WORD = 6, TIME_SHIFT_LONG = 8, TIME_SHIFT_PER_BIT = 2, TIME_SHIFT_MEM = 8,
    TIME_MUL = 38, TIME_MUL_PER_BIT = 2,
    TIME_BCD_REG = 6, TIME_BCD_MEM = 18, TIME_NBCD_MEM = 8,
    TIME_BRANCH_TAKEN = 10, TIME_BCC_BYTE_NOT_TAKEN = 8, TIME_BCC_WORD_NOT_TAKEN = 12, TIME_BSR = 18,
    TIME_DBCC_TRUE = 12, TIME_DBCC_EXPIRED = 14, TIME_DBCC_LOOP = 10,
    TIME_SCC_REG_FALSE = 4, TIME_SCC_REG_TRUE = 6, TIME_SCC_MEM = 8,
    TIME_RTS = 16, TIME_RTR = 20, TIME_RTE = 20, TIME_LINK = 16, TIME_UNLK = 12,
    TIME_TRAPV = 4, TIME_CHK = 10,
    TIME_SR_IMMEDIATE = 20, TIME_MOVE_FROM_SR_REG = 6, TIME_MOVE_FROM_SR_MEM = 8, TIME_MOVE_TO_SR = 12,
    TIME_MOVE_USP = 4, TIME_STOP = 4, TIME_RESET = 132,
    /* exception processing, to the first fetch of the handler */
    TIME_TRAP = 34, TIME_ILLEGAL = 34, TIME_TRACE = 34, TIME_INTERRUPT = 44,
    TIME_CHK_TRAP = 38, TIME_ZERO_DIVIDE = 38,
};

constexpr int ea_cycles(int mode, int sz) { return sz == 4 ? EA_TIME[mode].lng : EA_TIME[mode].word; }
constexpr int ea_lead_cycles(int mode) { return EA_TIME[mode].lead; }
constexpr int ea_fault_pc_adjust(int mode, int sz) {
    return sz == 4 ? EA_TIME[mode].fault_pc_long : EA_TIME[mode].fault_pc_word;
}

#endif
