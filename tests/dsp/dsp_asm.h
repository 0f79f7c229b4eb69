// DSP instruction words by mnemonic, for test and benchmark programs.
#pragma once
#include <stdint.h>

// Instruction words by mnemonic; addr is a direct offset (0-127) or an
// indirect mode from the IND_* values below.
namespace dsp_asm {
// Bit 7 marks an indirect access, bit 5 steps the register up, bit 4 steps it down, and bit 3 set
// leaves ARP alone; ind() clears bit 3 so that the low bit is taken as the next ARP.
enum : uint16_t {
    IND = 0x88,         // *    ARP kept
    IND_INC = 0xA8,     // *+
    IND_DEC = 0x98,     // *-
};
// The indirect mode followed by ",ARn": ARP is loaded with n after the access.
constexpr uint16_t ind(uint16_t mode, int next_arp) { return (uint16_t)((mode & ~0x08) | next_arp); }
// The shift fills the low four bits of the high byte and isn't masked, so it must be 0 to 15:
// ADD(5, 16) would give 0x1005, which is SUB(5).
constexpr uint16_t ADD(int addr, int shift = 0) { return (uint16_t)(0x0000 | shift << 8 | addr); }
constexpr uint16_t SUB(int addr, int shift = 0) { return (uint16_t)(0x1000 | shift << 8 | addr); }
constexpr uint16_t LAC(int addr, int shift = 0) { return (uint16_t)(0x2000 | shift << 8 | addr); }
constexpr uint16_t SAR(int ar, int addr) { return (uint16_t)(0x3000 | ar << 8 | addr); }
constexpr uint16_t LAR(int ar, int addr) { return (uint16_t)(0x3800 | ar << 8 | addr); }
// The port has three bits, 0 to 7; port 8 would set the bit that turns IN into OUT.
constexpr uint16_t IN(int addr, int port) { return (uint16_t)(0x4000 | port << 8 | addr); }
constexpr uint16_t OUT(int addr, int port) { return (uint16_t)(0x4800 | port << 8 | addr); }
constexpr uint16_t SACL(int addr) { return (uint16_t)(0x5000 | addr); }
// The shift has three bits here, 0 to 7: SACH(0x20, 1) is 0x5920.
constexpr uint16_t SACH(int addr, int shift = 0) { return (uint16_t)(0x5800 | shift << 8 | addr); }
constexpr uint16_t ADDH(int addr) { return (uint16_t)(0x6000 | addr); }
constexpr uint16_t ADDS(int addr) { return (uint16_t)(0x6100 | addr); }
constexpr uint16_t SUBH(int addr) { return (uint16_t)(0x6200 | addr); }
constexpr uint16_t SUBS(int addr) { return (uint16_t)(0x6300 | addr); }
constexpr uint16_t SUBC(int addr) { return (uint16_t)(0x6400 | addr); }
constexpr uint16_t ZALH(int addr) { return (uint16_t)(0x6500 | addr); }
constexpr uint16_t ZALS(int addr) { return (uint16_t)(0x6600 | addr); }
constexpr uint16_t TBLR(int addr) { return (uint16_t)(0x6700 | addr); }
constexpr uint16_t MAR(int addr) { return (uint16_t)(0x6800 | addr); }
// The same high byte as MAR, in indirect form with bits 5, 4 and 3 clear: no register is stepped
// and ARP alone is loaded, so LARP(1) is 0x6881.
constexpr uint16_t LARP(int arp) { return (uint16_t)(0x6880 | arp); }
constexpr uint16_t DMOV(int addr) { return (uint16_t)(0x6900 | addr); }
constexpr uint16_t LT(int addr) { return (uint16_t)(0x6A00 | addr); }
constexpr uint16_t LTD(int addr) { return (uint16_t)(0x6B00 | addr); }
constexpr uint16_t LTA(int addr) { return (uint16_t)(0x6C00 | addr); }
constexpr uint16_t MPY(int addr) { return (uint16_t)(0x6D00 | addr); }
constexpr uint16_t LDPK(int dp) { return (uint16_t)(0x6E00 | dp); }
constexpr uint16_t LDP(int addr) { return (uint16_t)(0x6F00 | addr); }
// k must be 0 to 255, as a ninth bit would select the other register: LARK(0, 256) equals LARK(1,
// 0).
constexpr uint16_t LARK(int ar, int k) { return (uint16_t)(0x7000 | ar << 8 | k); }
constexpr uint16_t XOR(int addr) { return (uint16_t)(0x7800 | addr); }
constexpr uint16_t AND(int addr) { return (uint16_t)(0x7900 | addr); }
constexpr uint16_t OR(int addr) { return (uint16_t)(0x7A00 | addr); }
constexpr uint16_t LST(int addr) { return (uint16_t)(0x7B00 | addr); }
constexpr uint16_t SST(int addr) { return (uint16_t)(0x7C00 | addr); }
constexpr uint16_t TBLW(int addr) { return (uint16_t)(0x7D00 | addr); }
constexpr uint16_t LACK(int k) { return (uint16_t)(0x7E00 | k); }
// The mask keeps the sign bits of a negative k out of the opcode: MPYK(-1) is 0x9FFF. The 13 bits
// hold -4096 to 4095.
constexpr uint16_t MPYK(int k) { return (uint16_t)(0x8000 | (k & 0x1FFF)); }
// Each of these is the first of two words; the program must put the target address in the word
// after it.
constexpr uint16_t BANZ = 0xF400, BV = 0xF500, BIOZ = 0xF600, CALL = 0xF800, B = 0xF900,
                   BLZ = 0xFA00, BLEZ = 0xFB00, BGZ = 0xFC00, BGEZ = 0xFD00, BNZ = 0xFE00, BZ = 0xFF00;
// Complete one-word instructions without an operand; they share the high byte 0x7F, and the low
// byte tells them apart.
constexpr uint16_t NOP = 0x7F80, DINT = 0x7F81, EINT = 0x7F82, ABS = 0x7F88, ZAC = 0x7F89,
                   ROVM = 0x7F8A, SOVM = 0x7F8B, CALA = 0x7F8C, RET = 0x7F8D, PAC = 0x7F8E,
                   APAC = 0x7F8F, SPAC = 0x7F90, PUSH = 0x7F9C, POP = 0x7F9D;
}  // namespace dsp_asm
