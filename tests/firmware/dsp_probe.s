| Encoder check: every macro of tms32010.inc once, with operands chosen so that
| each field lands in its own bits. The test compares these words with the
| instruction formats of the TMS32010 in the same order.

        .include "tms32010.inc"
        .equ DSP_DATA_PAGE, 1

        .text
dsp_origin:
        ADD     0x85, 4
        SUB     0x93, 15
        LAC     0xFF, 1
        LAC     0x80
        IN      0x81, 7
        OUT     0x80, 2
        SACL    0xC4
        SACH    0xA0, 4
        ADDS    0x86
        ZALH    0x87
        LST     0x88
        SST     0xFF
        LDPK    0
        LDPK    1
        LACK    0xAB
        ZAC
        EINT
        RET
        B       dsp_origin
        BZ      probe_end
        BGZ     dsp_origin + 6
        BIOZ    probe_end
probe_end:
