// Compile-time checks of the Machine layout: a saved state's body is the record
// from ram to volume as it lies in memory, at these offsets from the state's start.
#include "board.h"

#if UINTPTR_MAX > 0xFFFFFFFFu
// Each build keeps one of the two numbers and drops the other unchecked, so a 64-bit compile
// proves nothing about the 32-bit column. A change to the layout has to be worked out for both.
#define BUILD_OFFSET(off64, off32) (off64)
#else
#define BUILD_OFFSET(off64, off32) (off32)
#endif
// The same sum by which the restore code finds a field in its buffer: the distance from ram plus
// the 32-byte header, so ram itself lands at 32.
#define STATE_OFFSET(member) (offsetof(Machine, member) - offsetof(Machine, ram) + STATE_HEADER_BYTES)
#define CHECK_STATE_OFFSET(member, off64, off32) \
    static_assert(STATE_OFFSET(member) == BUILD_OFFSET(off64, off32), "saved-state offset of " #member)

//                 field                      64-bit   32-bit
CHECK_STATE_OFFSET(ram,                          32,      32);
CHECK_STATE_OFFSET(setup_memory,              81952,   81952);
CHECK_STATE_OFFSET(led_register,              82208,   82208);
// The columns part here: led_register ends at 82212, where the 32-bit build places dsp directly,
// while the 64-bit build pads to 82216, a multiple of 8.
CHECK_STATE_OFFSET(dsp,                       82216,   82212);
CHECK_STATE_OFFSET(duart,                     91008,   90992);
CHECK_STATE_OFFSET(dsp_in_fifo.data,          92168,   92136);
CHECK_STATE_OFFSET(dsp_in_fifo.count,         92232,   92200);
CHECK_STATE_OFFSET(dsp_in_fifo.write,         92236,   92204);
CHECK_STATE_OFFSET(dsp_in_fifo.read,          92240,   92208);
CHECK_STATE_OFFSET(dac_fifo.data,             92244,   92212);
CHECK_STATE_OFFSET(dac_fifo.count,            92276,   92244);
CHECK_STATE_OFFSET(dac_fifo.write,            92280,   92248);
CHECK_STATE_OFFSET(dac_fifo.read,             92284,   92252);
CHECK_STATE_OFFSET(dsp_signal,                92288,   92256);
CHECK_STATE_OFFSET(dsp_signal_bit,            92292,   92260);
CHECK_STATE_OFFSET(host_control,              92296,   92264);
CHECK_STATE_OFFSET(host_int_control,          92300,   92268);
CHECK_STATE_OFFSET(irq_source,                92304,   92272);
CHECK_STATE_OFFSET(irq_level,                 92336,   92304);
// In the 64-bit build irq_level ends at 92340, so four padding bytes come before this 8-byte
// count, and they are saved with the rest.
CHECK_STATE_OFFSET(cpu_cycles,                92344,   92312);
CHECK_STATE_OFFSET(dsp_credit,                92352,   92320);
CHECK_STATE_OFFSET(sample_phase,              92356,   92324);
CHECK_STATE_OFFSET(host_text_ring.data,       92360,   92328);
CHECK_STATE_OFFSET(host_text_ring.write,     157896,  157864);
CHECK_STATE_OFFSET(host_text_ring.read,      157900,  157868);
CHECK_STATE_OFFSET(host_text_ring.count,     157904,  157872);
CHECK_STATE_OFFSET(host_tx_ring.data,        157908,  157876);
CHECK_STATE_OFFSET(host_tx_ring.write,       162004,  161972);
CHECK_STATE_OFFSET(host_tx_ring.read,        162008,  161976);
CHECK_STATE_OFFSET(host_tx_ring.count,       162012,  161980);
CHECK_STATE_OFFSET(unmapped_accesses,        162016,  161984);
// This field and the two after it are saved too, but a restore puts the machine's own values back
// over them.
CHECK_STATE_OFFSET(outfifo_underruns,        162020,  161988);
CHECK_STATE_OFFSET(dac_ticks,                162024,  161992);
CHECK_STATE_OFFSET(volume,                   162028,  161996);

static_assert(sizeof(Dsp) == BUILD_OFFSET(8792, 8776), "size of the saved Dsp block");
static_assert(sizeof(Duart) == BUILD_OFFSET(1160, 1144), "size of the saved Duart block");
// In the 64-bit build volume starts at 162028 and takes 4 bytes; less the 32-byte header that
// makes 162000, so the body ends exactly with volume.
static_assert(STATE_BODY_BYTES == BUILD_OFFSET(162000, 161968), "saved-state body length");
static_assert(offsetof(Machine, ram) == ROM_BYTES + sizeof(uint64_t), "rom and rom_hash precede the body");
