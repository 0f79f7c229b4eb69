// The decode tables against the instruction tables, entry by entry, and the
// record after dsp_init and dsp_reset.
#include <gtest/gtest.h>
#include <string.h>
#include "dsp.h"
#include "dsp_rig.h"

namespace {

// Expected entries, written out independently of the library: class numbers
// and cycles as the instruction tables give them.
struct HighByteRow { const char* name; unsigned first, last, op_class, cycles; };
// Ranges include both ends. Conditional branches carry their untaken cost of 1; a taken one costs
// 2 when stepped. The 0x7F row has 0 cycles because its cost comes from the second table, indexed
// by the group code.
const HighByteRow high_byte_rows[] = {
    { "ADD",     0x00, 0x0F,  1, 1 }, { "SUB",     0x10, 0x1F,  2, 1 },
    { "LAC",     0x20, 0x2F,  3, 1 }, { "SAR AR0", 0x30, 0x30,  4, 1 },
    { "SAR AR1", 0x31, 0x31,  5, 1 }, { "LAR AR0", 0x38, 0x38,  6, 1 },
    { "LAR AR1", 0x39, 0x39,  7, 1 }, { "IN",      0x40, 0x47,  8, 2 },
    { "OUT",     0x48, 0x4F,  9, 2 }, { "SACL",    0x50, 0x50, 10, 1 },
    { "SACH",    0x58, 0x5F, 11, 1 }, { "ADDH",    0x60, 0x60, 12, 1 },
    { "ADDS",    0x61, 0x61, 13, 1 }, { "SUBH",    0x62, 0x62, 14, 1 },
    { "SUBS",    0x63, 0x63, 15, 1 }, { "SUBC",    0x64, 0x64, 16, 1 },
    { "ZALH",    0x65, 0x65, 17, 1 }, { "ZALS",    0x66, 0x66, 18, 1 },
    { "TBLR",    0x67, 0x67, 19, 3 }, { "MAR",     0x68, 0x68, 20, 1 },
    { "DMOV",    0x69, 0x69, 21, 1 }, { "LT",      0x6A, 0x6A, 22, 1 },
    { "LTD",     0x6B, 0x6B, 23, 1 }, { "LTA",     0x6C, 0x6C, 24, 1 },
    { "MPY",     0x6D, 0x6D, 25, 1 }, { "LDPK",    0x6E, 0x6E, 26, 1 },
    { "LDP",     0x6F, 0x6F, 27, 1 }, { "LARK AR0",0x70, 0x70, 28, 1 },
    { "LARK AR1",0x71, 0x71, 29, 1 }, { "XOR",     0x78, 0x78, 30, 1 },
    { "AND",     0x79, 0x79, 31, 1 }, { "OR",      0x7A, 0x7A, 32, 1 },
    { "LST",     0x7B, 0x7B, 33, 1 }, { "SST",     0x7C, 0x7C, 34, 1 },
    { "TBLW",    0x7D, 0x7D, 35, 3 }, { "LACK",    0x7E, 0x7E, 36, 1 },
    { "0x7F",    0x7F, 0x7F, 37, 0 }, { "MPYK",    0x80, 0x9F, 38, 1 },
    { "BANZ",    0xF4, 0xF4, 39, 1 }, { "BV",      0xF5, 0xF5, 40, 1 },
    { "BIOZ",    0xF6, 0xF6, 41, 1 }, { "CALL",    0xF8, 0xF8, 42, 2 },
    { "B",       0xF9, 0xF9, 43, 2 }, { "BLZ",     0xFA, 0xFA, 44, 1 },
    { "BLEZ",    0xFB, 0xFB, 45, 1 }, { "BGZ",     0xFC, 0xFC, 46, 1 },
    { "BGEZ",    0xFD, 0xFD, 47, 1 }, { "BNZ",     0xFE, 0xFE, 48, 1 },
    { "BZ",      0xFF, 0xFF, 49, 1 },
};

// The code is the low five bits of a word whose high byte is 0x7F.
struct GroupRow { const char* name; unsigned code, op_class, cycles; };
// Classes go on from the last high-byte class, 49, so one class number identifies an instruction
// across both tables.
const GroupRow group_rows[] = {
    { "NOP",  0x00, 50, 1 }, { "DINT", 0x01, 51, 1 }, { "EINT", 0x02, 52, 1 },
    { "ABS",  0x08, 53, 1 }, { "ZAC",  0x09, 54, 1 }, { "ROVM", 0x0A, 55, 1 },
    { "SOVM", 0x0B, 56, 1 }, { "CALA", 0x0C, 57, 2 }, { "RET",  0x0D, 58, 2 },
    { "PAC",  0x0E, 59, 1 }, { "APAC", 0x0F, 60, 1 }, { "SPAC", 0x10, 61, 1 },
    { "PUSH", 0x1C, 62, 2 }, { "POP",  0x1D, 63, 2 },
};

// Expands the rows into full 256-entry arrays and compares each index, so an entry the library
// fills by mistake fails just as a wrong or absent one does.
TEST(DspTables, EveryHighByteMatchesTheInstructionTable)
{
    dsp_build_tables();
    EXPECT_EQ(dsp_tables_built, 1);
    // Zero-filled, so a high byte that no row covers is expected to have class 0 and 0 cycles.
    unsigned op_class[256] = {}, cycles[256] = {};
    for (const HighByteRow& r : high_byte_rows)
        for (unsigned hi = r.first; hi <= r.last; hi++) {
            op_class[hi] = r.op_class;
            cycles[hi] = r.cycles;
        }
    for (unsigned hi = 0; hi < 256; hi++) {
        EXPECT_EQ(dsp_op_class[hi], op_class[hi]) << "high byte 0x" << std::hex << hi;
        EXPECT_EQ(dsp_op_cycles[hi], cycles[hi]) << "high byte 0x" << std::hex << hi;
    }
    // The undefined high bytes, named: each is class 0 with 0 cycles.
    for (unsigned hi : {0x32u, 0x37u, 0x3Au, 0x3Fu, 0x51u, 0x57u, 0x72u, 0x77u, 0xA0u, 0xF3u, 0xF7u})
        EXPECT_EQ(dsp_op_class[hi] | dsp_op_cycles[hi], 0) << "high byte 0x" << std::hex << hi;
}

// Uses the same expansion as the high-byte test, over the DSP_GROUP_7F_CODES entries of the group
// tables.
TEST(DspTables, EveryGroupCodeMatchesTheInstructionTable)
{
    dsp_build_tables();
    // Codes without a row, such as 0x03, keep the expected value 0.
    unsigned op_class[DSP_GROUP_7F_CODES] = {}, cycles[DSP_GROUP_7F_CODES] = {};
    for (const GroupRow& r : group_rows) {
        op_class[r.code] = r.op_class;
        cycles[r.code] = r.cycles;
    }
    for (unsigned code = 0; code < DSP_GROUP_7F_CODES; code++) {
        EXPECT_EQ(dsp_op7f_class[code], op_class[code]) << "code 0x" << std::hex << code;
        EXPECT_EQ(dsp_op7f_cycles[code], cycles[code]) << "code 0x" << std::hex << code;
    }
}

// Ties the enum names to the numbers used in the rows above. The values checked lie where the
// numbering could slip: around the 0x7F group entry and at the first and last group classes, 50
// and 63.
TEST(DspTables, EnumNumbersMatchTheTables)
{
    EXPECT_EQ(DSP_OP_LACK, 36);
    EXPECT_EQ(DSP_OP_GROUP_7F, 37);
    EXPECT_EQ(DSP_OP_MPYK, 38);
    EXPECT_EQ(DSP_OP_NOP, 50);
    EXPECT_EQ(DSP_OP_POP, 63);
}

// A second build must not depend on what the tables hold, so the test fills them with a wrong
// value between two builds and compares the results byte by byte.
TEST(DspTables, BuildingAgainOverwritesWithTheSameValues)
{
    dsp_build_tables();
    // Each row is 256 bytes wide; the group tables use just the first DSP_GROUP_7F_CODES bytes.
    // The copies by size rely on one-byte table entries.
    uint8_t before[4][256] = {};
    memcpy(before[0], dsp_op_class, 256);
    memcpy(before[1], dsp_op_cycles, 256);
    memcpy(before[2], dsp_op7f_class, DSP_GROUP_7F_CODES);
    memcpy(before[3], dsp_op7f_cycles, DSP_GROUP_7F_CODES);
    // Scribble over them: a rebuild must clear every entry, not only the listed ones.
    memset(dsp_op_class, 0x55, 256);
    // 0x55 is 85, above the highest class 63 and any listed cycle count, so an entry left
    // unwritten cannot pass for a valid one.
    memset(dsp_op_cycles, 0x55, 256);
    memset(dsp_op7f_class, 0x55, DSP_GROUP_7F_CODES);
    memset(dsp_op7f_cycles, 0x55, DSP_GROUP_7F_CODES);
    dsp_build_tables();
    EXPECT_EQ(memcmp(before[0], dsp_op_class, 256), 0);
    EXPECT_EQ(memcmp(before[1], dsp_op_cycles, 256), 0);
    EXPECT_EQ(memcmp(before[2], dsp_op7f_class, DSP_GROUP_7F_CODES), 0);
    EXPECT_EQ(memcmp(before[3], dsp_op7f_cycles, DSP_GROUP_7F_CODES), 0);
}

// The three stubs do nothing; the init test needs their addresses to check that each pointer is
// stored in its own field.
uint16_t no_in(void*, int) { return 0; }
void no_out(void*, int, uint16_t) {}
int no_bio(void*) { return 0; }

// Covers the state dsp_init leaves: the image at the start of program memory, zeros in the rest of
// program and data memory, the reset status, and the callbacks with their user pointer.
TEST(DspInit, ClearsEverythingLoadsTheImageAndHoldsInReset)
{
    static Dsp d;
    memset(&d, 0xA5, sizeof d);     // every field dirty, so each clear is seen
    // Shorter than program memory, so the words from index 3 up must be cleared by dsp_init and
    // not keep the 0xA5 fill.
    const uint16_t image[3] = { 0x1234, 0xFFFF, 0x0001 };
    // Just its address matters; it must come back unchanged in d.user.
    int user = 0;
    dsp_init(&d, image, 3, &user, no_in, no_out, no_bio);
    EXPECT_EQ(d.program[0], 0x1234);
    EXPECT_EQ(d.program[1], 0xFFFF);
    EXPECT_EQ(d.program[2], 0x0001);
    for (int i = 3; i < DSP_PROGRAM_WORDS; i++) ASSERT_EQ(d.program[i], 0) << i;
    for (int i = 0; i < DSP_DATA_WORDS; i++) ASSERT_EQ(d.data[i], 0) << i;
    EXPECT_EQ(d.st, 0x7EFE);
    EXPECT_EQ(d.held_in_reset, 1);
    // ORing the fields gives 0 only if each of them is 0, so one check covers the group.
    EXPECT_EQ(d.pc | d.inst_addr | d.t | d.ar[0] | d.ar[1] | d.opcode | d.data_addr, 0);
    EXPECT_EQ(d.acc | d.alu | d.p | d.acc_before | d.int_request | d.branch_taken, 0);
    for (uint16_t s : d.stack) EXPECT_EQ(s, 0);
    EXPECT_EQ(d.user, &user);
    EXPECT_EQ(d.in_callback, &no_in);
    EXPECT_EQ(d.out_callback, &no_out);
    EXPECT_EQ(d.bio_callback, &no_bio);
}

// With an image as long as program memory nothing is left to clear, and the last word must be
// copied too.
TEST(DspInit, FullImageFillsProgramMemory)
{
    static uint16_t image[DSP_PROGRAM_WORDS];
    // Neighbouring words differ by 7, so a copy shifted by one word would not match.
    for (int i = 0; i < DSP_PROGRAM_WORDS; i++) image[i] = (uint16_t)(i * 7 + 1);
    static Dsp d;
    dsp_init(&d, image, DSP_PROGRAM_WORDS, nullptr, no_in, no_out, no_bio);
    EXPECT_EQ(memcmp(d.program, image, sizeof image), 0);
}

// Dirties the record by running code and by direct writes, resets it, and compares it whole with a
// copy in which just the reset fields were changed.
TEST(DspReset, ClearsOnlyPcAccRequestAndStatus)
{
    DspRig rig;
    // LACK puts 5 in the accumulator, and TBLW then uses it as the program address for the word at
    // data address 0x10. Program memory thus holds a word the image did not, which a reset must
    // keep.
    rig_start(rig, { dsp_asm::LACK(5), dsp_asm::TBLW(0x10) });
    Dsp& d = rig.dsp;
    d.data[0x10] = 0xBEEF;
    dsp_step(&d);       // acc = 5
    dsp_step(&d);       // program[5] = 0xBEEF
    // Nonzero values, so a reset that cleared one of these registers would show in the final
    // comparison.
    d.t = 0x1111; d.p = 0x2222; d.ar[0] = 0x33; d.ar[1] = 0x44;
    // The status value differs from the reset value 0x7EFE, so the check sees the register being
    // rewritten.
    d.stack[0] = 1; d.stack[3] = 4; d.int_request = 1; d.st = 0x9FFF;
    static Dsp before;
    memcpy(&before, &d, sizeof d);     // bytes, alignment gaps included
    dsp_reset(&d);
    EXPECT_EQ(d.pc, 0);
    EXPECT_EQ(d.acc, 0);
    EXPECT_EQ(d.int_request, 0);
    EXPECT_EQ(d.st, 0x7EFE);
    EXPECT_EQ(d.held_in_reset, 1);
    EXPECT_EQ(d.program[5], 0xBEEF);
    // Everything else is as it was.
    before.pc = 0; before.acc = 0; before.int_request = 0; before.st = 0x7EFE; before.held_in_reset = 1;
    // Whole-record comparison also catches a change in a field that no line above names.
    EXPECT_EQ(memcmp(&d, &before, sizeof d), 0);
}

// Words with high byte 0x7F decode by bits 0-4 alone.
TEST(DspDecode, GroupWordsIgnoreBits5To7)
{
    // Puts each of the 8 patterns into bits 5-7 and runs the same three group instructions with
    // it.
    for (unsigned upper = 0; upper < 8; upper++) {
        // The shift binds tighter than the OR: upper = 7 gives 0x7F00 | 0xE0 = 0x7FE0.
        uint16_t w = (uint16_t)(0x7F00 | upper << 5);
        DspRig rig;
        rig_start(rig, { w, (uint16_t)(w | 0x02), (uint16_t)(w | 0x09) });
        // Nonzero, so that NOP can be seen to keep the accumulator and ZAC to clear it.
        rig.dsp.acc = 77;
        // Starts with interrupts masked, so that EINT has a bit to clear.
        rig.dsp.st = DSP_ST_ONES | DSP_ST_INTM;
        EXPECT_EQ(dsp_step(&rig.dsp), 1);   // NOP
        EXPECT_EQ(rig.dsp.acc, 77);
        EXPECT_EQ(dsp_step(&rig.dsp), 1);   // EINT
        EXPECT_EQ(rig.dsp.st, DSP_ST_ONES);
        dsp_step(&rig.dsp);                 // ZAC
        EXPECT_EQ(rig.dsp.acc, 0) << std::hex << w;
    }
}

// A word of class 0 only advances pc, for 1 cycle.
TEST(DspDecode, UndefinedWordsOnlyAdvancePc)
{
    // The words lie at the edges of the unused high-byte ranges, with varied low bytes, followed
    // by 0x7F words whose low five bits have no row, such as 0x7F11 with code 0x11.
    const uint16_t words[] = { 0x3200, 0x37FF, 0x3A80, 0x51FF, 0x5780, 0x7200, 0x77FF, 0xA000, 0xF3FF,
                               0xF700, 0x7F03, 0x7F07, 0x7F11, 0x7F1B, 0x7F1E, 0x7FFF };
    for (uint16_t w : words) {
        DspRig rig;
        rig_start(rig, { w });
        static Dsp before;
        memcpy(&before, &rig.dsp, sizeof before);
        // The tables give these words 0 cycles, yet a plain step must report 1, so that a loop
        // counting cycles still moves forward.
        EXPECT_EQ(dsp_step(&rig.dsp), 1) << std::hex << w;
        before.pc = 1;
        // Besides pc, the record keeps the word just executed; the comparison below allows no
        // other change.
        before.opcode = w;
        EXPECT_EQ(memcmp(&before, &rig.dsp, sizeof before), 0) << std::hex << w;
    }
}

}  // namespace
