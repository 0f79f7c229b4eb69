// ByteRing: a byte queue of fixed power-of-two capacity (host text ring,
// host transmit ring, DUART receive queues). Each user picks its own policy
// when the ring is full: refuse the new byte, or drop the oldest.
#pragma once
#include <stdint.h>

template <uint32_t N>
struct ByteRing {
    static_assert(N != 0 && (N & (N - 1)) == 0, "capacity must be a power of two");
    uint8_t data[N];
    int32_t write;
    int32_t read;
    int32_t count;
};

// Slots are always masked, so even a ring whose indices came from a damaged
// saved state can never reach outside its data.
template <uint32_t N>
inline bool byte_ring_full(const ByteRing<N>& r) { return (uint32_t)r.count >= N; }

template <uint32_t N>
inline bool byte_ring_empty(const ByteRing<N>& r) { return r.count <= 0; }

// Stores the byte unless the ring is full; returns whether it was taken.
template <uint32_t N>
inline bool byte_ring_push(ByteRing<N>& r, uint8_t byte) {
    if (byte_ring_full(r)) return false;
    r.data[(uint32_t)r.write & (N - 1)] = byte;
    r.write = (int32_t)(((uint32_t)r.write + 1) & (N - 1));
    r.count++;
    return true;
}

// Stores the byte, dropping the oldest one first when the ring is full, so a
// full ring keeps the newest N bytes.
template <uint32_t N>
inline void byte_ring_push_overwrite(ByteRing<N>& r, uint8_t byte) {
    if (byte_ring_full(r)) {
        r.read = (int32_t)(((uint32_t)r.read + 1) & (N - 1));
        r.count--;
    }
    byte_ring_push(r, byte);
}

// The byte at the read index, without taking it. Only meaningful when not empty.
template <uint32_t N>
inline uint8_t byte_ring_peek(const ByteRing<N>& r) { return r.data[(uint32_t)r.read & (N - 1)]; }

// Takes the oldest byte; an empty ring yields the byte at its read index and stays empty.
template <uint32_t N>
inline uint8_t byte_ring_pop(ByteRing<N>& r) {
    uint8_t byte = byte_ring_peek(r);
    if (!byte_ring_empty(r)) {
        r.read = (int32_t)(((uint32_t)r.read + 1) & (N - 1));
        r.count--;
    }
    return byte;
}

// Empties the ring: indices and count to 0; the data bytes stay as they are.
template <uint32_t N>
inline void byte_ring_clear(ByteRing<N>& r) { r.write = r.read = r.count = 0; }

// A ring whose indices and count lie within its capacity (used to vet restored state).
template <uint32_t N>
inline bool byte_ring_valid(const ByteRing<N>& r) {
    return (uint32_t)r.write < N && (uint32_t)r.read < N && r.count >= 0 && (uint32_t)r.count <= N &&
           (((uint32_t)r.read + (uint32_t)r.count) & (N - 1)) == (uint32_t)r.write;
}
