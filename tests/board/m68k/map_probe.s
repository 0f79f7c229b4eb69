| Probes the memory map from the 68000's side and leaves what it saw in RAM.
    .text
    .long 0x00094000
    .long start
    .org 0x100
start:
    move.w 0x094000, %d0        | setup word: factory byte 0 above 0xFF
    move.w %d0, 0x080010
    move.w #0x1234, 0x094002    | high byte to setup byte 1, low byte to the LED
    move.b 0x094002, 0x080012   | setup byte 1 read back
    move.l 0x040000, 0x080014   | unmapped long read: 0xFFFFFFFF, four accesses
    move.w 0x09C000, 0x080018   | host-port status word
halt:
    stop #0x2700
    bra.s halt
