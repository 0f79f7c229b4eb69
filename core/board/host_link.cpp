// The host's end of the serial link (DUART channel B): text in through the
// host text ring and the pump into the receive queue, transmitted bytes out.
#include "board.h"

// Moves waiting text into channel B's receive queue until it refuses a byte.
// Each offer, taken or refused, re-evaluates the DUART's interrupt output.
void text_pump(Machine* machine) {
    ByteRing<HOST_TEXT_RING_BYTES>& ring = machine->host_text_ring;
    while (!byte_ring_empty(ring)) {
        if (!duart_receive(&machine->duart, DUART_CHANNEL_B, byte_ring_peek(ring))) return;
        byte_ring_pop(ring);
    }
}

// The ring is filled before it is pumped, so one call takes at most the free
// space the ring had when the call began.
extern "C" int32_t pnx07_feed_text(Machine* machine, const uint8_t* text, int32_t length) {
    if (machine == nullptr || text == nullptr || length < 0) return 0;
    int32_t taken = 0;
    while (taken < length && byte_ring_push(machine->host_text_ring, text[taken])) taken++;
    text_pump(machine);
    return taken;
}

extern "C" int32_t pnx07_read_host_tx(Machine* machine, uint8_t* buffer, int32_t max) {
    if (machine == nullptr || buffer == nullptr || max <= 0) return 0;
    int32_t copied = 0;
    while (copied < max && !byte_ring_empty(machine->host_tx_ring))
        buffer[copied++] = byte_ring_pop(machine->host_tx_ring);
    return copied;
}
