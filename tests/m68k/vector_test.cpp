// Runs the public single-instruction vectors through the interpreter: one
// test per file, comparing registers, SR, PC, every listed memory byte and the
// cycle total, and printing per-file pass counts and the totals.
#include <ctype.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "m68k.h"
#include "vector_file.h"

namespace {

// Checks the 68000 core against reference vectors, one instruction at a time. Test names come from
// the files in the vector directory. For each vector the test loads the initial state, runs one
// slice, compares the result with the final state and wipes the memory it touched. Per-file counts
// go into a shared list, which a global environment adds up and prints once the tests are over.
// CPU, memory, journal and results are shared by the whole process, so vectors must run strictly
// one after another.
constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;
constexpr uint8_t UNLISTED_FILL = 0;  // memory the vector does not list reads as zero
constexpr uint32_t PREFETCH_BYTES = 4;   // the vectors' PC runs two words ahead

// Flat 16 MB bus with a journal of written bytes, so that each vector starts
// from the fill pattern again.
std::vector<uint8_t> memory(ADDRESS_MASK + 1, UNLISTED_FILL);
std::vector<uint32_t> journal;

// The CPU's writes pass through here, so a stray write to an address the vector does not list is
// wiped too. The address is masked before it is logged, so the journal can index memory directly.
void poke(uint32_t a, uint8_t v) {
    a &= ADDRESS_MASK;
    journal.push_back(a);
    memory[a] = v;
}

}  // namespace

extern "C" {
unsigned int m68k_read_memory_8(unsigned int a) { return memory[a & ADDRESS_MASK]; }
unsigned int m68k_read_memory_16(unsigned int a) {
    return (memory[a & ADDRESS_MASK] << 8) | memory[(a + 1) & ADDRESS_MASK];
}
unsigned int m68k_read_memory_32(unsigned int a) {
    return (m68k_read_memory_16(a) << 16) | m68k_read_memory_16(a + 2);
}
void m68k_write_memory_8(unsigned int a, unsigned int v) { poke(a, (uint8_t)v); }
void m68k_write_memory_16(unsigned int a, unsigned int v) {
    poke(a, (uint8_t)(v >> 8));
    poke(a + 1, (uint8_t)v);
}
void m68k_write_memory_32(unsigned int a, unsigned int v) {
    m68k_write_memory_16(a, v >> 16);
    m68k_write_memory_16(a + 2, v & 0xFFFF);
}
}

namespace {

struct FileResult {
    std::string file;
    int total = 0, passed = 0;           // state (registers, SR, PC, memory)
    int plain = 0, plain_passed = 0;     // vectors without an address error
    int faulting = 0, faulting_passed = 0;
    int cycles_passed = 0;
};
std::vector<FileResult> results;

// Snapshot of the CPU just after reset. Loading it before a vector removes what registers do not
// show, such as a stopped state left by the vector before.
std::vector<uint8_t> clean_context;

void load_state(const VectorState& s) {
    m68k_set_context(clean_context.data());
    // SR goes first because its supervisor bit selects the active stack pointer. USP and ISP are
    // then written with the mode already settled.
    m68k_set_reg(M68K_REG_SR, s.sr);
    for (int i = 0; i < 8; i++) m68k_set_reg((m68k_register_t)(M68K_REG_D0 + i), s.d[i]);
    for (int i = 0; i < 7; i++) m68k_set_reg((m68k_register_t)(M68K_REG_A0 + i), s.a[i]);
    m68k_set_reg(M68K_REG_USP, s.usp);
    m68k_set_reg(M68K_REG_ISP, s.ssp);
    // A vector that lists PC 0x1004 has its opcode at 0x1000, so the core starts there.
    m68k_set_reg(M68K_REG_PC, s.pc - PREFETCH_BYTES);
    for (const auto& e : s.ram) {
        memory[e.first & ADDRESS_MASK] = (uint8_t)(e.second >> 8);
        memory[(e.first + 1) & ADDRESS_MASK] = (uint8_t)e.second;
    }
}

// Costs time in proportion to the bytes touched, instead of refilling 16 MB for every vector. An
// address that occurs twice is simply cleared twice.
void clear_memory(const Vector& v) {
    for (const auto* s : {&v.initial, &v.final})
        for (const auto& e : s->ram) {
            memory[e.first & ADDRESS_MASK] = UNLISTED_FILL;
            memory[(e.first + 1) & ADDRESS_MASK] = UNLISTED_FILL;
        }
    for (uint32_t a : journal) memory[a] = UNLISTED_FILL;
    journal.clear();
}

// Compares the CPU and memory with the final state; appends the differences.
bool state_matches(const VectorState& s, bool stopped, std::string& diff) {
    char line[96];
    auto check = [&](const char* what, uint32_t got, uint32_t want) {
        if (got != want) {
            snprintf(line, sizeof line, " %s=%08x(want %08x)", what, got, want);
            diff += line;
        }
    };
    static const char* const dn[] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"};
    static const char* const an[] = {"A0", "A1", "A2", "A3", "A4", "A5", "A6"};
    for (int i = 0; i < 8; i++) check(dn[i], m68k_get_reg(nullptr, (m68k_register_t)(M68K_REG_D0 + i)), s.d[i]);
    for (int i = 0; i < 7; i++) check(an[i], m68k_get_reg(nullptr, (m68k_register_t)(M68K_REG_A0 + i)), s.a[i]);
    check("USP", m68k_get_reg(nullptr, M68K_REG_USP), s.usp);
    check("SSP", m68k_get_reg(nullptr, M68K_REG_ISP), s.ssp);
    check("SR", m68k_get_reg(nullptr, M68K_REG_SR), s.sr);
    // A stopped CPU has not refilled its prefetch queue.
    check("PC", m68k_get_reg(nullptr, M68K_REG_PC) + (stopped ? 0 : PREFETCH_BYTES), s.pc);
    for (const auto& e : s.ram) {
        uint32_t a = e.first & ADDRESS_MASK;
        uint32_t got = (memory[a] << 8) | memory[(a + 1) & ADDRESS_MASK];
        if (got != e.second) {
            snprintf(line, sizeof line, " [%06x]=%04x(want %04x)", a, got, e.second);
            diff += line;
        }
    }
    // The verdict is the text itself, so the caller must pass in an empty string for each
    // comparison.
    return diff.empty();
}

// STOP in supervisor mode leaves the CPU waiting, with no handler entered.
bool stopped_after(const Vector& v) {
    constexpr uint32_t STOP_OPCODE = 0x4E72, SR_S = 0x2000;
    // The first prefetch word is the opcode about to run. In user mode STOP raises a privilege
    // violation instead, so the CPU enters a handler and the usual PC offset applies.
    return v.initial.prefetch[0] == STOP_OPCODE && (v.initial.sr & SR_S);
}

std::vector<std::string> vector_files() {
    std::vector<std::string> names;
    // With an error code, a directory that cannot be opened gives an empty list instead of an
    // exception, which matters because the list is built while tests are being registered.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(M68K_VECTOR_DIR, ec)) {
        std::string n = entry.path().filename().string();
        const std::string suffix = ".json.bin.gz";
        // Strips the suffix, so ADD.b.json.bin.gz becomes ADD.b. The strict size test drops a file
        // named with the suffix alone.
        if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(n.substr(0, n.size() - suffix.size()));
    }
    // Directory order is unspecified; sorting keeps the test order the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

int detail_limit() {
    const char* e = getenv("M68K_VECTOR_DETAIL");
    // An unset variable or text that is not a number gives 0, which prints no details. The limit
    // applies to each file separately.
    return e ? atoi(e) : 0;
}

// Files whose reference data the set itself calls doubtful: reported apart in
// the totals. TAS's cycle counts are not held to the threshold.
bool doubtful_file(const std::string& f) { return f == "TAS" || f == "TRAPV"; }
bool untrusted_cycles(const std::string& f) { return f == "TAS"; }

class VectorFile : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        m68k_init();
        m68k_set_cpu_type(M68K_CPU_TYPE_68000);
        m68k_pulse_reset();
        // A one-cycle request still spends the whole reset time. Without it, the snapshot would
        // carry that time into the vectors and spoil their cycle counts.
        m68k_execute(1);  // the reset time
        clean_context.resize(m68k_context_size());
        m68k_get_context(clean_context.data());
    }
};

TEST_P(VectorFile, MatchesReference) {
    const std::string file = GetParam();
    std::vector<Vector> vectors;
    std::string error;
    ASSERT_TRUE(vector_file_read(std::string(M68K_VECTOR_DIR) + "/" + file + ".json.bin.gz", vectors, error)) << error;
    size_t count = vectors.size();
    // A sample size of 0 runs the whole file; a positive one takes that many vectors from its
    // start.
    if (M68K_VECTOR_SAMPLE > 0 && count > (size_t)M68K_VECTOR_SAMPLE) count = M68K_VECTOR_SAMPLE;

    FileResult r;
    r.file = file;
    int details = detail_limit();
    for (size_t i = 0; i < count; i++) {
        const Vector& v = vectors[i];
        load_state(v.initial);
        // A budget of one cycle is used up by the first instruction, so the slice ends there and
        // returns that instruction's full cost, including an exception it raises.
        int used = m68k_execute(1);
        std::string diff;
        bool ok = state_matches(v.final, stopped_after(v), diff);
        bool cycles_ok = (uint32_t)used == v.cycles;
        r.total++;
        r.passed += ok;
        r.cycles_passed += cycles_ok;
        if (v.address_error) { r.faulting++; r.faulting_passed += ok; }
        else { r.plain++; r.plain_passed += ok; }
        if ((!ok || !cycles_ok) && details > 0) {
            details--;
            printf("  %s%s:%s%s cycles %d(want %u)\n", v.name.c_str(), v.address_error ? " [address error]" : "",
                   diff.c_str(), cycles_ok ? "" : " CYCLES", used, v.cycles);
        }
        // Has to follow the comparison, which still reads these bytes, and come before the next
        // load_state.
        clear_memory(v);
    }
    printf("%-14s %5d/%-5d state  %4d/%-4d plain  %4d/%-4d address-error  %5d/%-5d cycles\n", file.c_str(),
           r.passed, r.total, r.plain_passed, r.plain, r.faulting_passed, r.faulting, r.cycles_passed, r.total);
    // Stored ahead of the checks below, so failing files reach the summary too. A file that could
    // not be read stopped at the assertion above and has no row.
    results.push_back(r);

    EXPECT_EQ(r.plain_passed, r.plain) << file << ": vectors without an address error must all pass";
    // Whole-number form of the 99% limit: of 250 vectors 248 must pass, as 24800 reaches 24750
    // while 247 gives 24700. A file with none compares 0 with 0 and passes.
    EXPECT_GE(r.faulting_passed * 100, r.faulting * 99) << file << ": address-error vectors below 99%";
    if (!untrusted_cycles(file)) {
        // Out of 8000 vectors 7960 must match, which meets the limit exactly.
        EXPECT_GE(r.cycles_passed * 1000, r.total * 995) << file << ": cycle totals below 99.5%";
    }
}

// GoogleTest accepts letters, digits and underscores in parameter names, so ADD.b becomes ADD_b.
// Names must stay unique after the change.
std::string param_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string n = info.param;
    for (char& ch : n)
        if (!isalnum((unsigned char)ch)) ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(All, VectorFile, ::testing::ValuesIn(vector_files()), param_name);

// The totals and the table of every file below 100%, after all files ran.
class Summary : public ::testing::Environment {
public:
    void TearDown() override {
        FileResult t, doubtful;
        printf("\nfiles below 100%% (state / address-error state / cycles):\n");
        for (const auto& r : results) {
            FileResult& sum = doubtful_file(r.file) ? doubtful : t;
            sum.total += r.total; sum.passed += r.passed; sum.plain += r.plain; sum.plain_passed += r.plain_passed;
            sum.faulting += r.faulting; sum.faulting_passed += r.faulting_passed; sum.cycles_passed += r.cycles_passed;
            if (r.passed != r.total || r.cycles_passed != r.total)
                printf("  %-14s state %5d/%-5d  address-error %4d/%-4d  cycles %5d/%-5d\n", r.file.c_str(),
                       r.passed, r.total, r.faulting_passed, r.faulting, r.cycles_passed, r.total);
        }
        // An empty group counts as 100%, which avoids dividing by zero.
        auto pct = [](int a, int b) { return b ? 100.0 * a / b : 100.0; };
        printf("total (without TAS, TRAPV): %d vectors; plain %d/%d (%.3f%%), address-error %d/%d (%.3f%%), "
               "cycles %d/%d (%.3f%%)\n", t.total, t.plain_passed, t.plain, pct(t.plain_passed, t.plain),
               t.faulting_passed, t.faulting, pct(t.faulting_passed, t.faulting), t.cycles_passed, t.total,
               pct(t.cycles_passed, t.total));
        printf("TAS and TRAPV: %d vectors; state %d/%d, cycles %d/%d\n", doubtful.total, doubtful.passed,
               doubtful.total, doubtful.cycles_passed, doubtful.total);
    }
};

// Registration has to happen before the tests start, so it is done by this initializer. GoogleTest
// takes ownership of the object; do not delete it.
const auto* const summary = ::testing::AddGlobalTestEnvironment(new Summary);

}  // namespace
