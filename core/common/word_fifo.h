// WordFifo: a 16-bit word queue of fixed power-of-two capacity (the DSP input
// queue and the DAC output queue). A push onto a full queue is dropped without
// trace; a pop of an empty queue yields the stale word in the slot at the read
// index and leaves the queue as it is.
#pragma once
#include <stdint.h>
#include <string.h>

template <uint32_t N>
struct WordFifo {
    static_assert(N != 0 && (N & (N - 1)) == 0, "capacity must be a power of two");
    uint16_t data[N];
    int32_t count;
    int32_t write;
    int32_t read;
};

template <uint32_t N>
inline void word_fifo_push(WordFifo<N>& f, uint16_t word) {
    if ((uint32_t)f.count >= N) return;
    f.data[(uint32_t)f.write & (N - 1)] = word;
    f.write = (int32_t)(((uint32_t)f.write + 1) & (N - 1));
    f.count++;
}

template <uint32_t N>
inline uint16_t word_fifo_pop(WordFifo<N>& f) {
    uint16_t word = f.data[(uint32_t)f.read & (N - 1)];
    if (f.count > 0) {
        f.read = (int32_t)(((uint32_t)f.read + 1) & (N - 1));
        f.count--;
    }
    return word;
}

// Empties the queue and zeroes its words, so a later stale pop reads 0.
template <uint32_t N>
inline void word_fifo_clear(WordFifo<N>& f) { memset(&f, 0, sizeof f); }

template <uint32_t N>
inline bool word_fifo_valid(const WordFifo<N>& f) {
    return (uint32_t)f.write < N && (uint32_t)f.read < N && f.count >= 0 && (uint32_t)f.count <= N &&
           (((uint32_t)f.read + (uint32_t)f.count) & (N - 1)) == (uint32_t)f.write;
}
