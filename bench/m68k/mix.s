| Instruction mix for the 68000 interpreter's benchmark: a bitwise CRC-32
| over a buffer, an insertion sort of words, a long-word memcpy and a packed
| decimal counter, repeated forever. The loop count lives at ITERATIONS.
        .equ    STACK_TOP, 0x10000
        .equ    ITERATIONS, 0x1000
        .equ    CRC_RESULT, 0x1004
        .equ    BCD_COUNTER, 0x1008
        .equ    BCD_STEP, 0x100C
        .equ    BUFFER, 0x1100
        .equ    SORT_BUF, 0x1200
        .equ    COPY_BUF, 0x1300
        .equ    CRC_POLY, 0xEDB88320

        .text
        .org    0
        .long   STACK_TOP               | reset: supervisor stack pointer
        .long   start                   | reset: program counter

        .org    0x400
start:
        lea     BUFFER,%a5
        move.l  #0x12345678,%d0         | fill the buffer with a scrambled pattern
        move.w  #255,%d1
        movea.l %a5,%a0
fill:   move.b  %d0,(%a0)+
        rol.l   #5,%d0
        addq.l  #7,%d0
        dbra    %d1,fill
        move.l  #1,BCD_STEP
        clr.l   BCD_COUNTER
        clr.l   ITERATIONS

main_loop:
| CRC-32, reflected polynomial, one bit at a time
        movea.l %a5,%a0
        moveq   #-1,%d0
        move.w  #255,%d1
        move.l  #CRC_POLY,%d3
crc_byte:
        moveq   #0,%d2
        move.b  (%a0)+,%d2
        eor.l   %d2,%d0
        moveq   #7,%d4
crc_bit:
        lsr.l   #1,%d0
        bcc.s   crc_next
        eor.l   %d3,%d0
crc_next:
        dbra    %d4,crc_bit
        dbra    %d1,crc_byte
        not.l   %d0
        move.l  %d0,CRC_RESULT

| insertion sort of 32 signed words taken from the buffer
        lea     SORT_BUF,%a1
        movea.l %a5,%a0
        moveq   #31,%d1
copy_w: move.w  (%a0)+,(%a1)+
        dbra    %d1,copy_w
        lea     SORT_BUF,%a1
        moveq   #1,%d1
sort_outer:
        move.w  %d1,%d2
        add.w   %d2,%d2
        move.w  0(%a1,%d2.w),%d3
        move.w  %d1,%d4
sort_inner:
        subq.w  #1,%d4
        bmi.s   sort_place
        move.w  %d4,%d2
        add.w   %d2,%d2
        move.w  0(%a1,%d2.w),%d5
        cmp.w   %d3,%d5
        ble.s   sort_place
        move.w  %d5,2(%a1,%d2.w)
        bra.s   sort_inner
sort_place:
        move.w  %d4,%d2
        add.w   %d2,%d2
        move.w  %d3,2(%a1,%d2.w)
        addq.w  #1,%d1
        cmp.w   #32,%d1
        blt.s   sort_outer

| memcpy of 256 bytes by long words
        movea.l %a5,%a0
        lea     COPY_BUF,%a1
        moveq   #63,%d1
copy_l: move.l  (%a0)+,(%a1)+
        dbra    %d1,copy_l

| packed decimal: add one to an eight-digit counter sixteen times
        moveq   #15,%d1
bcd_loop:
        lea     BCD_COUNTER+4,%a2
        lea     BCD_STEP+4,%a3
        andi.b  #0xEF,%ccr              | clear X
        abcd    -(%a3),-(%a2)
        abcd    -(%a3),-(%a2)
        abcd    -(%a3),-(%a2)
        abcd    -(%a3),-(%a2)
        dbra    %d1,bcd_loop

        addq.l  #1,ITERATIONS
        bra     main_loop
