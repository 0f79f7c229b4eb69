| Counts autovectored interrupts with the mask at 0. Level 5 (the DSP signal)
| is counted at 0x080000 and acknowledged through the host port; level 6 (the
| DUART) is counted at 0x080004 and left set, so it is taken again and again.
    .text
    .long 0x00094000
    .long start
    .org 0x74                   | vector 29: level 5 autovector
    .long level5
    .long level6                | vector 30: level 6 autovector
    .org 0x100
start:
    move.w #0x2000, %sr         | supervisor, interrupt mask 0
idle:
    stop #0x2000
    bra.s idle
level5:
    addq.l #1, 0x080000
    move.w #0x0042, 0x09C000    | keep the signal enabled and acknowledge it
    rte
level6:
    addq.l #1, 0x080004
    rte
