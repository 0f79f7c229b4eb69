| Waits about 36000 cycles with every interrupt masked, then lets every level
| through and sleeps. Level 6 (the DUART) is counted at 0x080004, so an
| interrupt still pending in the 68000 from before shows when the mask drops.
    .text
    .long 0x00094000
    .long start
    .org 0x78                   | vector 30: level 6 autovector
    .long level6
    .org 0x100
start:
    move.l #2000, %d0
wait:
    subq.l #1, %d0
    bne.s wait
    move.w #0x2000, %sr         | supervisor, interrupt mask 0
idle:
    stop #0x2000
    bra.s idle
level6:
    addq.l #1, 0x080004
    rte
