// Reads a fuzz input as a stream of little-endian numbers; past its end every
// read gives 0, so a target never reads outside the input.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct FuzzInput {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

inline uint8_t fuzz_u8(FuzzInput& in) { return in.pos < in.size ? in.data[in.pos++] : 0; }

inline uint16_t fuzz_u16(FuzzInput& in) {
    uint16_t lo = fuzz_u8(in);
    return (uint16_t)(lo | (uint16_t)fuzz_u8(in) << 8);
}

inline uint32_t fuzz_u32(FuzzInput& in) {
    uint32_t lo = fuzz_u16(in);
    return lo | (uint32_t)fuzz_u16(in) << 16;
}

inline size_t fuzz_left(const FuzzInput& in) { return in.size - in.pos; }

// Up to `max` bytes of the input, in place; advances past them.
inline const uint8_t* fuzz_bytes(FuzzInput& in, size_t max, size_t* got) {
    size_t n = fuzz_left(in) < max ? fuzz_left(in) : max;
    const uint8_t* p = in.data + in.pos;
    in.pos += n;
    *got = n;
    return p;
}
