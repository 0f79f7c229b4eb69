| Sends 5000 bytes on DUART channel B, the low byte of a count from 1 to
| 5000, then writes 0x5A to the LED register and stops.
    .text
    .long 0x00094000
    .long start
    .org 0x100
start:
    move.w #1, %d0
send:
    move.b %d0, 0x098017        | THRB, on the odd byte lane of offset 0x16
    addq.w #1, %d0
    cmp.w #5001, %d0
    bne.s send
    move.b #0x5A, 0x094001      | LED register
halt:
    stop #0x2700
    bra.s halt
