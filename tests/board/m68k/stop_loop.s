| Idles: stops with every interrupt masked, forever. Leaves the host port,
| and so the DSP, alone.
    .text
    .long 0x00094000            | initial supervisor stack: the top of RAM
    .long start                 | initial program counter
    .org 0x100
start:
    stop #0x2700
    bra.s start
