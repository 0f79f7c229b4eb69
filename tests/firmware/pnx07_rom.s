| Test firmware, 68000 side: turns host text into tone parameters for the DSP.
|
| Each byte received on DUART channel B (level-6 interrupt) is echoed back,
| counted on the LED register and queued in RAM. Whenever the DSP asks for a
| frame (level-5 interrupt) the firmware answers with the next frame of the
| byte being spoken: TONE_FRAMES frames of a square wave whose half period
| comes from the byte, then GAP_FRAMES silent frames; with nothing queued it
| answers with silence. The DUART's timer interrupts every 10 ms and counts
| in `ticks`, the first long word of RAM. Between interrupts the CPU sleeps
| in STOP.

| Memory map.
        .equ RAM_END,       0x094000    | the stack grows down from here
        .equ LED,           0x094001    | any odd address of the setup window's lower half
        .equ DUART,         0x098000
        .equ HP_CONTROL,    0x09C000    | host port: control (write)
        .equ HP_DATA,       0x09C002    | host port: data towards the DSP

| DUART registers, reached on the odd byte lane (byte accesses only: a word
| access would reach a register twice).
        .equ DU_ACR,        DUART+0x09
        .equ DU_ISR,        DUART+0x0B  | read
        .equ DU_IMR,        DUART+0x0B  | write
        .equ DU_CTUR,       DUART+0x0D
        .equ DU_CTLR,       DUART+0x0F
        .equ DU_MRB,        DUART+0x11
        .equ DU_SRB,        DUART+0x13  | read
        .equ DU_CSRB,       DUART+0x13  | write
        .equ DU_CRB,        DUART+0x15
        .equ DU_RHRB,       DUART+0x17  | read
        .equ DU_THRB,       DUART+0x17  | write
        .equ DU_START,      DUART+0x1D  | read: start the counter/timer
        .equ DU_STOP,       DUART+0x1F  | read: clear the counter/timer's ready bit

        .equ CR_RESET_MR,   0x10        | channel command: MR pointer to MR1
        .equ CR_RX_TX_ON,   0x05        | channel command: enable receiver and transmitter
        .equ MR1_8N,        0x13        | 8 data bits, no parity
        .equ MR2_1STOP,     0x07        | one stop bit
        .equ CSR_9600,      0xBB
        .equ ACR_TIMER_X1,  0x60        | timer mode, clocked from the 3.6864 MHz crystal
        .equ TIMER_PRELOAD, 18432       | half period in crystal ticks: 2 x 18432 = 10 ms
        .equ IMR_TIMER,     0x08        | counter/timer ready
        .equ IMR_RX_B,      0x20        | channel B receiver ready
        .equ ISR_TIMER_BIT, 3
        .equ ISR_RX_B_BIT,  5
        .equ SR_RXRDY_BIT,  0

        .equ HP_HOLD,       0x01        | control: hold the DSP in reset, clear both FIFOs
        .equ HP_RUN,        0x40        | control: DSP runs, its signal raises level 5
        .equ HP_ACK,        0x42        | control: as HP_RUN, and acknowledge the signal

        .equ SR_RUN,        0x2000      | supervisor, every interrupt level enabled
        .equ SR_HALT,       0x2700

| Speech parameters.
        .equ TONE_FRAMES,   5           | frames of tone per byte (8 ms each)
        .equ GAP_FRAMES,    1           | silent frames after each byte
        .equ TONE_AMP,      0x2000      | output level of a tone
        .equ HALF_BASE,     4           | half period = HALF_BASE + (byte AND HALF_MASK)
        .equ HALF_MASK,     0x3F
        .equ QUEUE_BYTES,   4           | received bytes waiting to be spoken (a power of two)
        .equ FAULT_LED,     0xEE        | LED value after an unexpected exception

        .bss
ticks:      .space 4                    | timer interrupts since start (first long of RAM)
q_write:    .space 2                    | queue: next slot to fill (level-6 handler only)
q_read:     .space 2                    | queue: next slot to speak (level-5 handler only)
q_count:    .space 2                    | bytes queued; changed by single instructions only
tone_half:  .space 2                    | half period of the byte being spoken
tone_left:  .space 2                    | tone frames left for it
gap_left:   .space 2                    | silent frames left after it
rx_count:   .space 1                    | bytes received, shown on the LED
            .even
queue:      .space QUEUE_BYTES

        .section .vectors, "ax"
        .long   RAM_END                 | 0: initial supervisor stack pointer
        .long   reset                   | 1: initial program counter
        .rept   22
        .long   fault                   | 2-23: bus and address errors, traps
        .endr
        .long   spurious                | 24: spurious interrupt
        .rept   4
        .long   fault                   | 25-28: levels 1 to 4 are never raised
        .endr
        .long   dsp_request             | 29: level 5, the DSP asks for a frame
        .long   duart_irq               | 30: level 6, the DUART
        .long   fault                   | 31: level 7
        .rept   224
        .long   fault                   | 32-255: TRAP and user vectors
        .endr

        .text
reset:
        lea     bss_start, %a0          | RAM survives a board reset: clear our variables
        lea     bss_end, %a1
1:      cmpa.l  %a1, %a0
        bcc.s   2f
        clr.b   (%a0)+
        bra.s   1b
2:      move.b  #0, LED

        move.b  #CR_RESET_MR, DU_CRB    | channel B: 8N1, then receiver and transmitter on
        move.b  #MR1_8N, DU_MRB
        move.b  #MR2_1STOP, DU_MRB
        move.b  #CSR_9600, DU_CSRB
        move.b  #CR_RX_TX_ON, DU_CRB

        move.b  #ACR_TIMER_X1, DU_ACR   | the 10 ms timer
        move.b  #(TIMER_PRELOAD >> 8), DU_CTUR
        move.b  #(TIMER_PRELOAD & 0xFF), DU_CTLR
        tst.b   DU_START
        move.b  #(IMR_TIMER + IMR_RX_B), DU_IMR

        move.w  #HP_HOLD, HP_CONTROL    | restart the DSP with empty FIFOs
        move.w  #HP_RUN, HP_CONTROL

        move.w  #SR_RUN, %sr
idle:   stop    #SR_RUN
        bra.s   idle

| Level 6: the timer and the host link. Drains channel B into the queue; when
| the queue is full, receive interrupts stay masked until the speaker makes
| room (the bytes wait in the DUART meanwhile).
duart_irq:
        movem.l %d0-%d1/%a0, -(%sp)
        move.b  DU_ISR, %d0
        btst    #ISR_TIMER_BIT, %d0
        beq.s   1f
        tst.b   DU_STOP                 | clears the ready bit; the timer runs on
        addq.l  #1, ticks
1:      btst    #ISR_RX_B_BIT, %d0
        beq.s   3f
        lea     queue, %a0
2:      cmpi.w  #QUEUE_BYTES, q_count
        bcs.s   4f
        move.b  #IMR_TIMER, DU_IMR      | queue full
        bra.s   3f
4:      move.b  DU_RHRB, %d1
        move.b  %d1, DU_THRB            | echo
        move.w  q_write, %d0
        move.b  %d1, (%a0,%d0.w)
        addq.w  #1, %d0
        andi.w  #(QUEUE_BYTES - 1), %d0
        move.w  %d0, q_write
        addq.w  #1, q_count
        addq.b  #1, rx_count
        move.b  rx_count, LED
        btst    #SR_RXRDY_BIT, DU_SRB
        bne.s   2b
3:      movem.l (%sp)+, %d0-%d1/%a0
        rte

| Level 5: the DSP waits for the next frame: write its two parameter words
| (half period, amplitude) to the host port, then acknowledge.
dsp_request:
        movem.l %d0-%d1/%a0, -(%sp)
        tst.w   tone_left
        bne.s   tone
        tst.w   gap_left
        bne.s   gap
        tst.w   q_count
        beq.s   silence
        lea     queue, %a0              | start the next byte
        move.w  q_read, %d0
        moveq   #0, %d1
        move.b  (%a0,%d0.w), %d1
        addq.w  #1, %d0
        andi.w  #(QUEUE_BYTES - 1), %d0
        move.w  %d0, q_read
        subq.w  #1, q_count
        move.b  #(IMR_TIMER + IMR_RX_B), DU_IMR    | there is room again
        andi.w  #HALF_MASK, %d1
        addq.w  #HALF_BASE, %d1
        move.w  %d1, tone_half
        move.w  #TONE_FRAMES, tone_left
        move.w  #GAP_FRAMES, gap_left
tone:   subq.w  #1, tone_left
        move.w  tone_half, HP_DATA
        move.w  #TONE_AMP, HP_DATA
        bra.s   ack
gap:    subq.w  #1, gap_left
silence:
        move.w  #0, HP_DATA
        move.w  #0, HP_DATA
ack:    move.w  #HP_ACK, HP_CONTROL
        movem.l (%sp)+, %d0-%d1/%a0
        rte

spurious:
        rte

| Anything unexpected: show it on the LED and stop for good.
fault:
        move.b  #FAULT_LED, LED
        stop    #SR_HALT
        bra.s   fault
