// Reader of the single-instruction vector files: gzip-compressed binary
// records of an initial state, a final state and the cycle total.
#ifndef PNX07_TESTS_M68K_VECTOR_FILE_H
#define PNX07_TESTS_M68K_VECTOR_FILE_H

#include <stdint.h>
#include <string>
#include <utility>
#include <vector>

struct VectorState {
    uint32_t d[8], a[7], usp, ssp, sr, pc;
    uint32_t prefetch[2];
    std::vector<std::pair<uint32_t, uint16_t>> ram;  // even address, big-endian word
};

struct Vector {
    std::string name;
    VectorState initial, final;
    uint32_t cycles;
    bool address_error;  // the bus log shows an access that raised one
};

// Reads every vector of a file; false when it cannot be opened or is malformed.
bool vector_file_read(const std::string& path, std::vector<Vector>& out, std::string& error);

#endif
