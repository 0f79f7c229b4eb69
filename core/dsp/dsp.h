// The TMS32010 signal processor: its record, status-register bits, decode
// tables and the functions the board drives it through.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum {
    DSP_PROGRAM_WORDS = 4096,   // 12-bit program addresses
    DSP_DATA_WORDS = 256,       // 8-bit data addresses
    DSP_STACK_LEVELS = 4,
    DSP_PROGRAM_MASK = DSP_PROGRAM_WORDS - 1,
    DSP_DATA_MASK = DSP_DATA_WORDS - 1,
    DSP_INT_VECTOR = 2,         // program address of the interrupt entry
    DSP_INT_CYCLES = 3,         // cycles the interrupt entry adds to its step
    DSP_STEP_MAX_CYCLES = DSP_INT_CYCLES + 3,   // the longest step: the entry into TBLR or TBLW
};

// Status register st.
enum : uint16_t {
    DSP_ST_OV = 0x8000,         // overflow flag, sticky until BV branches or LST loads it
    DSP_ST_OVM = 0x4000,        // overflow mode: adds and subtracts saturate
    DSP_ST_INTM = 0x2000,       // interrupt mask
    DSP_ST_ARP = 0x0100,        // auxiliary register pointer: AR0 or AR1
    DSP_ST_DP = 0x0001,         // data page: words 0-127 or 128-255
    DSP_ST_ONES = 0x1EFE,       // the eleven bits that always read 1
    DSP_ST_RESET = 0x7EFE,      // OVM and INTM set, OV, ARP and DP clear
};

// The board's side of the IN, OUT and BIO connections; user is the record's user.
typedef uint16_t (*DspInCallback)(void* user, int port);
typedef void (*DspOutCallback)(void* user, int port, uint16_t word);
typedef int (*DspBioCallback)(void* user);

// One processor. Saved states copy this record as it lies in memory, so its
// layout is fixed (checked below).
struct Dsp {
    uint16_t program[DSP_PROGRAM_WORDS];
    uint16_t data[DSP_DATA_WORDS];
    uint16_t pc;                // always 12 bits after a write
    uint16_t inst_addr;         // pc as it stood at the last fetch
    uint16_t st;
    int32_t acc;
    int32_t alu;                // the current operand after extension and shift
    int32_t p;
    uint16_t t;
    uint16_t ar[2];
    uint16_t stack[DSP_STACK_LEVELS];   // [3] is the top
    uint16_t opcode;            // word of the instruction executed last
    int32_t acc_before;         // acc before the current add or subtract
    uint8_t data_addr;          // data address of the last operand access
    int32_t int_request;        // 0 or 1, raised by the board
    int32_t held_in_reset;      // 0 or 1, cleared by the board; never read here
    int32_t branch_taken;       // 0 or 1, set by a taken conditional branch
    void* user;
    DspInCallback in_callback;
    DspOutCallback out_callback;
    DspBioCallback bio_callback;
};

#define DSP_PTR_OFFSET(off64, off32) (sizeof(void*) == 8 ? (size_t)(off64) : (size_t)(off32))
static_assert(sizeof(void*) == 8 || sizeof(void*) == 4, "64-bit or 32-bit builds only");
static_assert(offsetof(Dsp, program) == 0, "Dsp layout");
static_assert(offsetof(Dsp, data) == 8192, "Dsp layout");
static_assert(offsetof(Dsp, pc) == 8704, "Dsp layout");
static_assert(offsetof(Dsp, inst_addr) == 8706, "Dsp layout");
static_assert(offsetof(Dsp, st) == 8708, "Dsp layout");
static_assert(offsetof(Dsp, acc) == 8712, "Dsp layout");
static_assert(offsetof(Dsp, alu) == 8716, "Dsp layout");
static_assert(offsetof(Dsp, p) == 8720, "Dsp layout");
static_assert(offsetof(Dsp, t) == 8724, "Dsp layout");
static_assert(offsetof(Dsp, ar) == 8726, "Dsp layout");
static_assert(offsetof(Dsp, stack) == 8730, "Dsp layout");
static_assert(offsetof(Dsp, opcode) == 8738, "Dsp layout");
static_assert(offsetof(Dsp, acc_before) == 8740, "Dsp layout");
static_assert(offsetof(Dsp, data_addr) == 8744, "Dsp layout");
static_assert(offsetof(Dsp, int_request) == 8748, "Dsp layout");
static_assert(offsetof(Dsp, held_in_reset) == 8752, "Dsp layout");
static_assert(offsetof(Dsp, branch_taken) == 8756, "Dsp layout");
static_assert(offsetof(Dsp, user) == 8760, "Dsp layout");
static_assert(offsetof(Dsp, in_callback) == DSP_PTR_OFFSET(8768, 8764), "Dsp layout");
static_assert(offsetof(Dsp, out_callback) == DSP_PTR_OFFSET(8776, 8768), "Dsp layout");
static_assert(offsetof(Dsp, bio_callback) == DSP_PTR_OFFSET(8784, 8772), "Dsp layout");
static_assert(sizeof(Dsp) == DSP_PTR_OFFSET(8792, 8776), "Dsp layout");
#undef DSP_PTR_OFFSET

// Instruction classes, the values of the decode tables.
enum DspOpClass : uint8_t {
    DSP_OP_NONE = 0,
    DSP_OP_ADD, DSP_OP_SUB, DSP_OP_LAC, DSP_OP_SAR0, DSP_OP_SAR1, DSP_OP_LAR0, DSP_OP_LAR1,
    DSP_OP_IN, DSP_OP_OUT, DSP_OP_SACL, DSP_OP_SACH, DSP_OP_ADDH, DSP_OP_ADDS, DSP_OP_SUBH,
    DSP_OP_SUBS, DSP_OP_SUBC, DSP_OP_ZALH, DSP_OP_ZALS, DSP_OP_TBLR, DSP_OP_MAR, DSP_OP_DMOV,
    DSP_OP_LT, DSP_OP_LTD, DSP_OP_LTA, DSP_OP_MPY, DSP_OP_LDPK, DSP_OP_LDP, DSP_OP_LARK0,
    DSP_OP_LARK1, DSP_OP_XOR, DSP_OP_AND, DSP_OP_OR, DSP_OP_LST, DSP_OP_SST, DSP_OP_TBLW,
    DSP_OP_LACK, DSP_OP_GROUP_7F, DSP_OP_MPYK, DSP_OP_BANZ, DSP_OP_BV, DSP_OP_BIOZ,
    DSP_OP_CALL, DSP_OP_B, DSP_OP_BLZ, DSP_OP_BLEZ, DSP_OP_BGZ, DSP_OP_BGEZ, DSP_OP_BNZ,
    DSP_OP_BZ,
    // the 0x7F group, decoded by bits 0-4
    DSP_OP_NOP, DSP_OP_DINT, DSP_OP_EINT, DSP_OP_ABS, DSP_OP_ZAC, DSP_OP_ROVM, DSP_OP_SOVM,
    DSP_OP_CALA, DSP_OP_RET, DSP_OP_PAC, DSP_OP_APAC, DSP_OP_SPAC, DSP_OP_PUSH, DSP_OP_POP,
    DSP_OP_CLASSES
};
static_assert(DSP_OP_BZ == 49 && DSP_OP_POP == 63, "class numbers");

enum {
    DSP_GROUP_7F = 0x7F,        // high byte of the words decoded by their bits 0-4
    DSP_GROUP_7F_CODES = 32,
};

// Process-wide decode tables, written once by dsp_build_tables, then only read.
// They never leave the library that links them, so they are reached without
// an indirection in position-independent code.
#if defined(__GNUC__) && !defined(_WIN32)
#  define DSP_TABLE_VISIBILITY __attribute__((visibility("hidden")))
#else
#  define DSP_TABLE_VISIBILITY
#endif
extern DSP_TABLE_VISIBILITY uint8_t dsp_op_class[256];     // by bits 8-15 of the word
extern DSP_TABLE_VISIBILITY uint8_t dsp_op_cycles[256];
extern DSP_TABLE_VISIBILITY uint8_t dsp_op7f_class[DSP_GROUP_7F_CODES];  // by bits 0-4, high byte 0x7F
extern DSP_TABLE_VISIBILITY uint8_t dsp_op7f_cycles[DSP_GROUP_7F_CODES];
extern DSP_TABLE_VISIBILITY int dsp_tables_built;

// The same decode for the step, class and cycles side by side so that one
// load finds both; built with the tables above. A word of class 0 counts its
// cost alone, 1 cycle; the 0x7F entry counts 0 and leads to dsp_op7f_decode.
struct DspDecode {
    uint8_t op_class;
    uint8_t cycles;
};
extern DSP_TABLE_VISIBILITY DspDecode dsp_op_decode[256];
extern DSP_TABLE_VISIBILITY DspDecode dsp_op7f_decode[DSP_GROUP_7F_CODES];

void dsp_build_tables(void);

// Clears the record, loads min(words, 4096) program words from image at address 0,
// stores user and the callbacks and leaves the processor held in reset.
void dsp_init(Dsp* dsp, const uint16_t* image, int32_t words, void* user,
              DspInCallback in_callback, DspOutCallback out_callback, DspBioCallback bio_callback);

// Holds the processor in reset: pc, acc and int_request 0, st DSP_ST_RESET.
void dsp_reset(Dsp* dsp);

// Executes one instruction (after the interrupt entry, when one is due) and
// returns the DSP cycles it took, at least 1.
int32_t dsp_step(Dsp* dsp);

// Steps while budget is above 0, taking each step's cycles from it, and
// returns what is left (0 or less; budget itself when it was 0 or less):
// the same as `while (budget > 0) budget -= dsp_step(dsp);`.
int32_t dsp_run(Dsp* dsp, int32_t budget);
