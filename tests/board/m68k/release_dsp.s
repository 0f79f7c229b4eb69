| Releases the DSP with a host-port control write of 0 (no reset bit, signal
| interrupt disabled), then stops with every interrupt masked.
    .text
    .long 0x00094000
    .long start
    .org 0x100
start:
    move.w #0, 0x09C000
halt:
    stop #0x2700
    bra.s halt
