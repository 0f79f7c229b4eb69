| A double address error: the word read at an odd address faults, and the
| fault's own stack push faults again on the odd supervisor stack, which
| halts the 68000.
    .text
    .long 0x00080001            | odd supervisor stack
    .long start
    .org 0x100
start:
    tst.w 0x080001
    bra.s start
