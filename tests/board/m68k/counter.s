| Counts in a tight loop: D0 goes up by one and is stored at 0x080000, D1
| sums D0 and is stored at 0x080004. Any slip in a context swap shows in them.
    .text
    .long 0x00094000
    .long start
    .org 0x100
start:
    moveq #0, %d0
    moveq #0, %d1
loop:
    addq.l #1, %d0
    move.l %d0, 0x080000
    add.l %d0, %d1
    move.l %d1, 0x080004
    bra.s loop
