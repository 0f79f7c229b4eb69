| Test firmware, DSP side: a square-wave tone generator driven by the 68000.
|
| The sample interrupt (program address 2, one per output tick) writes the
| current output word on OUT port 1 and advances the wave. Output runs in
| frames of FRAME_TICKS ticks, each with its own two parameters:
|   half period   ticks per half wave (0 with silence)
|   amplitude     output level; 0 means silence, so the output is 0
| When a frame starts, the interrupt asks the main loop to fetch the next
| one: the main loop signals the 68000 on OUT port 0, spins on BIOZ while the
| signal is pending (until the 68000 acknowledges it) and reads the two words
| on IN port 1. So the 68000 has a whole frame to answer; when it is later
| than that, the current frame plays on until the answer arrives. The first
| frame is fetched at start. Every variable lives in data page 1.

        .include "tms32010.inc"

        .equ DSP_DATA_PAGE,     1
        .equ HOST_SIGNAL_PORT,  0       | OUT: ask the 68000 for parameters
        .equ HOST_DATA_PORT,    1       | IN: the 68000's parameter words
        .equ DAC_PORT,          1       | OUT: one output word per tick
        .equ FRAME_TICKS,       80      | 8 ms at 10000 ticks per second

| Data memory.
        .equ ONE,        0x80   | the constant 1
        .equ SAVE_ST,    0x81   | the interrupted code's status register
        .equ SAVE_HI,    0x82   | and its accumulator
        .equ SAVE_LO,    0x83
        .equ LEVEL,      0x84   | the next output word: +amplitude, -amplitude or 0
        .equ HALF,       0x85   | half period of the tone being played
        .equ PHASE,      0x86   | ticks left in the current half wave
        .equ FRAME_LEFT, 0x87   | ticks left in the current frame
        .equ FRAME_DUE,  0x88   | 1: the main loop should fetch the next frame
        .equ NEW_HALF,   0x89   | the fetched frame
        .equ NEW_AMP,    0x8A
        .equ NEW_READY,  0x8B   | 1: NEW_HALF and NEW_AMP hold a whole frame

        .text
dsp_origin:
        B       start           | 0: reset
        B       tick            | 2: sample interrupt

start:
        LDPK    DSP_DATA_PAGE
        ZAC
        SACL    LEVEL
        SACL    HALF
        SACL    PHASE
        SACL    FRAME_LEFT
        SACL    NEW_READY
        LACK    1
        SACL    ONE
        SACL    FRAME_DUE       | fetch the first frame at once
        EINT

| Main loop: fetch a frame whenever the interrupt asks for one.
main:
        LAC     FRAME_DUE
        BZ      main
        ZAC
        SACL    FRAME_DUE
        OUT     ONE, HOST_SIGNAL_PORT
wait:   BIOZ    wait            | BIO stays active until the 68000 acknowledges
        IN      NEW_HALF, HOST_DATA_PORT
        IN      NEW_AMP, HOST_DATA_PORT
        LACK    1
        SACL    NEW_READY
        B       main

| Sample interrupt. The main loop uses the accumulator and the status
| register, so both are saved and restored.
tick:
        SST     SAVE_ST
        SACH    SAVE_HI
        SACL    SAVE_LO
        LAC     FRAME_LEFT
        BGZ     count
        LAC     NEW_READY       | the frame is over: start the next if it is here
        BZ      play
        ZAC
        SACL    NEW_READY
        LAC     NEW_HALF        | a new frame starts its wave afresh
        SACL    HALF
        SACL    PHASE
        LAC     NEW_AMP
        SACL    LEVEL
        LACK    FRAME_TICKS
        SACL    FRAME_LEFT
        LACK    1
        SACL    FRAME_DUE       | and the main loop fetches the one after it
count:
        LAC     FRAME_LEFT
        SUB     ONE
        SACL    FRAME_LEFT
play:
        OUT     LEVEL, DAC_PORT
        LAC     PHASE           | at the end of a half wave the level changes sign
        SUB     ONE
        SACL    PHASE
        BGZ     done
        LAC     HALF
        SACL    PHASE
        ZAC
        SUB     LEVEL
        SACL    LEVEL
done:
        ZALH    SAVE_HI
        ADDS    SAVE_LO
        LST     SAVE_ST
        EINT                    | takes effect after RET
        RET
