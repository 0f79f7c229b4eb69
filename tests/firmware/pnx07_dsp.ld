/* Test firmware, DSP side: program words from address 0; the program memory
   holds 4096 words. */
MEMORY
{
    program (rx) : ORIGIN = 0, LENGTH = 8192
}

SECTIONS
{
    .text : { *(.text) } > program
    /DISCARD/ : { *(.data) *(.bss) *(.comment) *(.note*) }
}
