/* Test firmware, 68000 side: the vector table and code in ROM at 0, the
   variables (cleared by the firmware itself) in RAM at 0x080000. */
MEMORY
{
    rom (rx)  : ORIGIN = 0x000000, LENGTH = 0x40000
    ram (rw)  : ORIGIN = 0x080000, LENGTH = 0x14000
}

SECTIONS
{
    .text : { KEEP(*(.vectors)) *(.text) *(.rodata*) } > rom
    .bss (NOLOAD) : { bss_start = .; *(.bss) *(COMMON) bss_end = .; } > ram
    /DISCARD/ : { *(.data) *(.comment) *(.note*) }
}
