| Stores D3 as the reset left it (the 68000 reset does not set it) at
| 0x080004, then sets D3 to 0x12345678 and stops.
    .text
    .long 0x00094000
    .long start
    .org 0x100
start:
    move.l %d3, 0x080004
    move.l #0x12345678, %d3
halt:
    stop #0x2700
    bra.s halt
