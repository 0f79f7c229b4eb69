// Reader of the single-instruction vector files (layout in the set's README).
#include "vector_file.h"

#include <string.h>
#include <zlib.h>

namespace {

// Decodes a gzip file of test vectors into Vector records. The whole file is decompressed into
// memory first, then a Cursor walks it front to back, with section magics checked on the way. A
// short read marks the cursor as failed instead of stopping at once, so callers test the flag
// after a group of reads.
constexpr uint32_t FILE_MAGIC = 0x1A3F5D71;
constexpr uint32_t TEST_MAGIC = 0xABC12367;
constexpr uint32_t NAME_MAGIC = 0x89ABCDEF;
constexpr uint32_t STATE_MAGIC = 0x01234567;
constexpr uint32_t LOG_MAGIC = 0x456789AB;
constexpr uint8_t LOG_IDLE = 0, LOG_READ_FAULT = 4, LOG_WRITE_FAULT = 5;

// Bounds-checked little-endian reader. A read past the end returns 0, leaves pos where it was and
// clears ok, which no later read sets again.
struct Cursor {
    const std::vector<uint8_t>& bytes;
    size_t pos = 0;
    bool ok = true;
    uint32_t u32() {
        if (pos + 4 > bytes.size()) { ok = false; return 0; }
        // The bytes 71 5D 3F 1A give 0x1A3F5D71. The top byte is widened to unsigned before the
        // shift, because shifting it as an int could reach the sign bit.
        uint32_t v = bytes[pos] | (bytes[pos + 1] << 8) | (bytes[pos + 2] << 16) | ((uint32_t)bytes[pos + 3] << 24);
        pos += 4;
        return v;
    }
    uint16_t u16() {
        if (pos + 2 > bytes.size()) { ok = false; return 0; }
        uint16_t v = (uint16_t)(bytes[pos] | (bytes[pos + 1] << 8));
        pos += 2;
        return v;
    }
    uint8_t u8() {
        if (pos + 1 > bytes.size()) { ok = false; return 0; }
        return bytes[pos++];
    }
    bool expect(uint32_t magic) {
        u32();  // byte count
        return u32() == magic && ok;
    }
};

bool read_state(Cursor& c, VectorState& s) {
    if (!c.expect(STATE_MAGIC)) return false;
    for (auto& r : s.d) r = c.u32();
    for (auto& r : s.a) r = c.u32();
    s.usp = c.u32();
    s.ssp = c.u32();
    s.sr = c.u32();
    s.pc = c.u32();
    s.prefetch[0] = c.u32();
    s.prefetch[1] = c.u32();
    uint32_t n = c.u32();
    // The count comes from the file, so it is limited to 1048576 entries before resize allocates
    // memory for it.
    if (!c.ok || n > (1u << 20)) return false;
    s.ram.resize(n);
    for (auto& e : s.ram) {
        e.first = c.u32();
        e.second = c.u16();
    }
    return c.ok;
}

}  // namespace

bool vector_file_read(const std::string& path, std::vector<Vector>& out, std::string& error) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) { error = "cannot open " + path; return false; }
    std::vector<uint8_t> bytes;
    uint8_t buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    gzclose(f);
    // gzread ends the loop with 0 at the end of the data and with a negative value on an error, so
    // n tells the two apart.
    if (n < 0) { error = "cannot decompress " + path; return false; }

    Cursor c{bytes};
    if (c.u32() != FILE_MAGIC) { error = "bad file magic"; return false; }
    uint32_t count = c.u32();
    out.clear();
    out.reserve(count);
    for (uint32_t i = 0; i < count && c.ok; i++) {
        Vector v;
        if (!c.expect(TEST_MAGIC) || !c.expect(NAME_MAGIC)) { error = "bad test header"; return false; }
        uint32_t len = c.u32();
        if (c.pos + len > bytes.size()) { error = "truncated name"; return false; }
        v.name.assign((const char*)&bytes[c.pos], len);
        c.pos += len;
        if (!read_state(c, v.initial) || !read_state(c, v.final)) { error = "bad state"; return false; }
        if (!c.expect(LOG_MAGIC)) { error = "bad bus log"; return false; }
        v.cycles = c.u32();
        uint32_t entries = c.u32();
        v.address_error = false;
        for (uint32_t e = 0; e < entries && c.ok; e++) {
            uint8_t kind = c.u8();
            c.u32();  // cycles of the entry
            if (kind != LOG_IDLE) {
                // Entries other than idle ones carry five more 32-bit fields. They must be
                // consumed, or the next entry would be read from the wrong place.
                for (int k = 0; k < 5; k++) c.u32();
                if (kind == LOG_READ_FAULT || kind == LOG_WRITE_FAULT) v.address_error = true;
            }
        }
        if (!c.ok) { error = "truncated test"; return false; }
        out.push_back(std::move(v));
    }
    if (!c.ok || out.size() != count) { error = "truncated file"; return false; }
    return true;
}
