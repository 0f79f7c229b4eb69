// A plain reference interpreter of the DSP, one routine per rule and one case
// per instruction class, compared with dsp_step and dsp_run over random
// programs and records (damaged ones included): the same record after every
// call, the same cycles or budget left, and the same callbacks, each seeing
// the same record.
#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>
#include <vector>
#include "dsp.h"

namespace model {

unsigned arp(const Dsp* d) { return (d->st >> 8) & 1; }

// The counter is the low nine bits, and the upper seven never change: 0x01FF stepped up becomes
// 0x0000, and 0xFE00 stepped down becomes 0xFFFF. With both step bits set, or neither, the
// register stays as it is.
void modify_ar(Dsp* d)
{
    unsigned inc = (d->opcode >> 5) & 1, dec = (d->opcode >> 4) & 1;
    uint16_t& r = d->ar[arp(d)];
    if (inc != dec) r = (uint16_t)((r & 0xFE00) | ((r + inc - dec) & 0x1FF));
}

// Bit 3 clear means that ARP is loaded from bit 0 of the opcode. Both masks also set the 0x1EFE
// bits, as the other writes of st by an instruction do, so a damaged status regains them here.
void update_arp(Dsp* d)
{
    if (d->opcode & 0x08) return;
    d->st = (d->opcode & 1) ? (uint16_t)(d->st | 0x1FFE) : (uint16_t)((d->st & 0xFEFF) | 0x1EFE);
}

// The address of the operand, in data_addr; an indirect access then changes
// AR[ARP] and ARP (after the read, in a fetch).
unsigned address(Dsp* d)
{
    // Indirect takes the low eight bits of the current register; direct joins the page bit of st
    // to a 7-bit offset, so offset 5 on page 1 is 133.
    unsigned a = (d->opcode & 0x80) ? d->ar[arp(d)] & 0xFF : (d->st & 1) * 128 + (d->opcode & 0x7F);
    d->data_addr = (uint8_t)a;
    return a;
}

// The register is stepped before ARP changes, because modify_ar picks the register through the old
// ARP.
void after_indirect(Dsp* d)
{
    if (!(d->opcode & 0x80)) return;
    modify_ar(d);
    update_arp(d);
}

// Leaves the operand in alu, extended to 32 bits and then shifted: 0x8000 with sign and shift 4
// gives 0xFFF80000. The shift is done unsigned so that a negative operand is well defined.
void fetch(Dsp* d, unsigned shift, bool sign)
{
    uint16_t w = d->data[address(d)];
    after_indirect(d);
    uint32_t wide = sign ? (uint32_t)(int32_t)(int16_t)w : w;
    d->alu = (int32_t)(wide << shift);
}

uint32_t fetch_v(Dsp* d)
{
    fetch(d, 0, false);
    return (uint32_t)d->alu;
}

// The value was worked out by the caller, and the address is taken before the register steps, so
// neither sees the indirect update.
void store(Dsp* d, uint32_t value)
{
    unsigned a = address(d);
    after_indirect(d);
    d->data[a] = (uint16_t)value;
}

// Unlike store, this reads the register after the indirect update. With ARP 0 and AR0 = 5, storing
// AR0 through *+ writes 6 at address 5.
void store_ar(Dsp* d, unsigned n)
{
    unsigned a = address(d);
    after_indirect(d);
    d->data[a] = d->ar[n];
}

// Sets OV and, in overflow mode, replaces the wrapped sum by the limit on the side of acc_before,
// which the caller must have set to the old accumulator.
void overflowed(Dsp* d)
{
    d->st |= 0x9EFE;
    if (d->st & DSP_ST_OVM) d->acc = d->acc_before < 0 ? INT32_MIN : INT32_MAX;
}

// Overflow means that both operands share a sign and the result has the other: 0x7FFFFFFF + 1
// wraps to 0x80000000, or stays 0x7FFFFFFF in overflow mode.
void add(Dsp* d, int32_t v)
{
    d->acc_before = d->acc;
    d->acc = (int32_t)((uint32_t)d->acc + (uint32_t)v);
    if (((uint32_t)(d->acc_before ^ d->acc) & ~(uint32_t)(d->acc_before ^ v)) & 0x80000000u) overflowed(d);
}

// A difference can overflow only when the operands' signs differ, hence the test without the
// inversion used in add.
void sub(Dsp* d, int32_t v)
{
    d->acc_before = d->acc;
    d->acc = (int32_t)((uint32_t)d->acc - (uint32_t)v);
    if (((uint32_t)(d->acc_before ^ d->acc) & (uint32_t)(d->acc_before ^ v)) & 0x80000000u) overflowed(d);
}

uint16_t target(const Dsp* d) { return d->program[d->pc & 0xFFF] & 0xFFF; }

// pc already points at the second word: taken, it is loaded from that word; otherwise it steps
// over it. branch_taken later makes step charge the base cycles twice.
void branch_if(Dsp* d, bool condition)
{
    if (condition) {
        d->pc = target(d);
        d->branch_taken = 1;
    } else {
        d->pc = (uint16_t)((d->pc + 1) & 0xFFF);
    }
}

// stack[3] is the top. A fifth push drops the oldest entry, and values are cut to 12 bits.
void push(Dsp* d, uint32_t v)
{
    memmove(&d->stack[0], &d->stack[1], 3 * sizeof d->stack[0]);
    d->stack[3] = (uint16_t)(v & 0xFFF);
}

// The bottom entry stays and is copied upward: popping 1, 2, 3, 4 returns 4 and leaves 1, 1, 2, 3.
uint16_t pop(Dsp* d)
{
    uint16_t v = d->stack[3] & 0xFFF;
    memmove(&d->stack[1], &d->stack[0], 3 * sizeof d->stack[0]);
    return v;
}

void set_dp(Dsp* d, uint32_t bit)
{
    d->st = (bit & 1) ? (uint16_t)(d->st | 0x1EFF) : (uint16_t)((d->st & 0xFFFE) | 0x1EFE);
}

// With two 16-bit operands, 0x40000000 arises just from 0x8000 times 0x8000, and that product
// reads as 0xC0000000.
int32_t multiply(uint16_t t, int32_t v)
{
    int32_t p = (int16_t)t * v;
    return p == 0x40000000 ? (int32_t)0xC0000000u : p;
}

// One call takes a pending interrupt if it may, then always executes one instruction, so after an
// interrupt that instruction is the one at address 2. The return value covers both.
int32_t step(Dsp* d)
{
    int32_t cycles = 0;
    unsigned last = d->opcode >> 8;
    // d->opcode still holds the previous instruction here. After MPY (0x6D), MPYK (0x80 to 0x9F)
    // or EINT (0x7F82) the request stays pending for one more instruction.
    if (d->int_request && !(d->st & DSP_ST_INTM) && last != 0x6D && (last & 0xE0) != 0x80 && d->opcode != 0x7F82) {
        d->int_request = 0;
        d->st |= 0x3EFE;
        push(d, d->pc & 0xFFF);
        d->pc = 2;
        cycles = 3;
    }
    // Recorded before masking, so a pc wider than 12 bits shows up here in full, although the
    // fetch uses its low 12 bits.
    d->inst_addr = d->pc;
    uint16_t w = d->program[d->pc & 0xFFF];
    d->opcode = w;
    d->pc = (uint16_t)((d->pc + 1) & 0xFFF);
    unsigned hi = w >> 8, s = hi & 0xF, k = hi & 7, n = hi & 1;
    // The case numbers below are the class numbers held in these tables and must change with them.
    // Under 0x7F the low five bits select the entry, so several low bytes share one.
    unsigned op = hi == 0x7F ? dsp_op7f_class[w & 0x1F] : dsp_op_class[hi];
    int32_t base = hi == 0x7F ? dsp_op7f_cycles[w & 0x1F] : dsp_op_cycles[hi];
    d->branch_taken = 0;
    uint32_t acc = (uint32_t)d->acc;
    switch (op) {
    case 1: d->acc_before = d->acc; fetch(d, s, true); add(d, d->alu); break;
    case 2: d->acc_before = d->acc; fetch(d, s, true); sub(d, d->alu); break;
    case 3: fetch(d, s, true); d->acc = d->alu; break;
    case 4: case 5: store_ar(d, n); break;
    case 6: case 7: d->ar[n] = (uint16_t)fetch_v(d); break;
    case 8: {
        // The callback runs before the address is worked out, because it may change st, ar or the
        // opcode, and the store must use what it left.
        uint16_t in = d->in_callback(d->user, (int)k);
        d->alu = in;
        store(d, in);
        break;
    }
    // Here the fetch comes first, so the callback sees the registers already stepped.
    case 9: fetch(d, 0, false); d->out_callback(d->user, (int)k, (uint16_t)d->alu); break;
    case 10: store(d, acc); break;
    // Bits shifted past the top are lost: 0x12345678 with k = 4 stores 0x2345.
    case 11: store(d, (acc << k) >> 16); break;
    case 12: {
        d->acc_before = d->acc;
        uint32_t v = fetch_v(d), old = acc >> 16, high = (old + v) & 0xFFFF;
        if ((high ^ old) & ~old & 0x8000) {
            d->st |= 0x9EFE;
            if (d->st & DSP_ST_OVM) high = (old & 0x8000) ? 0x8000 : 0x7FFF;
        }
        // The low half is kept even when the high half saturates: 0x7FFF1234 plus 1 stays
        // 0x7FFF1234 in overflow mode.
        d->acc = (int32_t)(high << 16 | (acc & 0xFFFF));
        break;
    }
    case 13: d->acc_before = d->acc; add(d, (int32_t)fetch_v(d)); break;
    case 14: d->acc_before = d->acc; fetch(d, 16, false); sub(d, d->alu); break;
    case 15: d->acc_before = d->acc; sub(d, (int32_t)fetch_v(d)); break;
    // One step of a long division: operand 3 is compared as 0x18000, so an accumulator of 0x18000
    // becomes 1 (quotient bit set) and 5 becomes 10. OV is left alone.
    case 16: {
        d->acc_before = d->acc;
        fetch(d, 15, false);
        int32_t diff = (int32_t)(acc - (uint32_t)d->alu);
        d->acc = (int32_t)(diff >= 0 ? 2 * (uint32_t)diff + 1 : 2 * acc);
        break;
    }
    case 17: d->acc = (int32_t)(fetch_v(d) << 16); break;
    case 18: d->acc = (int32_t)fetch_v(d); break;
    // The stack change equals a push followed by a pop: 1, 2, 3, 4 ends as 2, 2, 3, 4. Class 35
    // does the same.
    case 19: store(d, d->program[acc & 0xFFF]); d->stack[0] = d->stack[1]; break;
    case 20: if (w & 0x80) { modify_ar(d); update_arp(d); } break;
    // The copy goes to the next address, wrapping from 0xFF to 0.
    case 21: fetch_v(d); d->data[(d->data_addr + 1) & 0xFF] = (uint16_t)d->alu; break;
    case 22: d->t = (uint16_t)fetch_v(d); break;
    case 23:
        d->acc_before = d->acc;
        d->t = (uint16_t)fetch_v(d);
        d->data[(d->data_addr + 1) & 0xFF] = d->t;
        add(d, d->p);
        break;
    case 24: d->acc_before = d->acc; d->t = (uint16_t)fetch_v(d); add(d, d->p); break;
    case 25: d->p = multiply(d->t, (int16_t)fetch_v(d)); break;
    case 26: set_dp(d, w); break;
    case 27: set_dp(d, fetch_v(d)); break;
    case 28: case 29: d->ar[n] = w & 0xFF; break;
    case 30: d->acc = (int32_t)(acc ^ fetch_v(d)); break;
    case 31: d->acc = (int32_t)(acc & fetch_v(d)); break;
    case 32: d->acc = (int32_t)(acc | fetch_v(d)); break;
    case 33: {
        uint16_t old = d->st;
        // Setting bit 3 for the fetch keeps the access from loading ARP, as the new status brings
        // its own. The real opcode is put back because the record comparison and the next
        // interrupt test read it.
        if (w & 0x80) d->opcode |= 0x08;
        uint32_t v = fetch_v(d);
        d->opcode = w;
        // The interrupt mask bit comes from the old status, so this instruction cannot enable or
        // disable interrupts.
        d->st = (uint16_t)((v & ~0x2000u) | (old & 0x2000u) | 0x1EFE);
        break;
    }
    case 34: {
        unsigned a;
        if (w & 0x80) {
            a = address(d);
            modify_ar(d);
        } else {
            // The direct form writes to the upper 128 words whatever the page bit says. The
            // indirect form above steps the register but leaves ARP alone.
            a = 0x80 | (w & 0x7F);
            d->data_addr = (uint8_t)a;
        }
        d->data[a] = d->st;
        break;
    }
    case 35: d->program[acc & 0xFFF] = (uint16_t)fetch_v(d); d->stack[0] = d->stack[1]; break;
    case 36: d->acc = w & 0xFF; break;
    // The xor and subtraction extend the 13-bit constant's sign: 0x1FFF becomes 0x0FFF - 0x1000 =
    // -1.
    case 38: d->p = (int16_t)d->t * ((int32_t)((w & 0x1FFF) ^ 0x1000) - 0x1000); break;
    case 39: {
        uint16_t& r = d->ar[arp(d)];
        // Tested before the decrement, which happens either way: a loop entered with 7 runs eight
        // times and leaves 0x1FF in the low nine bits.
        branch_if(d, (r & 0x1FF) != 0);
        r = (uint16_t)((r & 0xFE00) | ((r - 1) & 0x1FF));
        break;
    }
    case 40: {
        bool ov = (d->st & DSP_ST_OV) != 0;
        // A taken branch clears OV; the mask keeps overflow mode, interrupt mask, ARP and page.
        if (ov) d->st = (uint16_t)((d->st & 0x6101) | 0x1EFE);
        branch_if(d, ov);
        break;
    }
    case 41: branch_if(d, d->bio_callback(d->user) != 0); break;
    // The return address skips the target word, and target must be read before pc is overwritten.
    case 42: push(d, (d->pc + 1) & 0xFFF); d->pc = target(d); break;
    case 43: d->pc = target(d); break;
    case 44: branch_if(d, d->acc < 0); break;
    case 45: branch_if(d, d->acc <= 0); break;
    case 46: branch_if(d, d->acc > 0); break;
    case 47: branch_if(d, d->acc >= 0); break;
    case 48: branch_if(d, d->acc != 0); break;
    case 49: branch_if(d, d->acc == 0); break;
    case 51: d->st |= 0x3EFE; break;
    case 52: d->st = (uint16_t)((d->st & 0xDFFF) | 0x1EFE); break;
    case 53:
        if (d->acc < 0) {
            // Negating the most negative value gives itself, so that one case needs the limit in
            // overflow mode.
            d->acc = (int32_t)(0 - acc);
            if ((d->st & DSP_ST_OVM) && d->acc == INT32_MIN) d->acc = INT32_MAX;
        }
        break;
    case 54: d->acc = 0; break;
    case 55: d->st = (uint16_t)((d->st & 0xBFFF) | 0x1EFE); break;
    case 56: d->st |= 0x5EFE; break;
    case 57: push(d, d->pc); d->pc = acc & 0xFFF; break;
    case 58: d->pc = pop(d); break;
    case 59: d->acc = d->p; break;
    case 60: d->acc_before = d->acc; add(d, d->p); break;
    case 61: d->acc_before = d->acc; sub(d, d->p); break;
    case 62: push(d, acc & 0xFFFF); break;
    case 63: d->acc = pop(d); break;
    default: break;     // 0, 37 and NOP
    }
    cycles += base + (d->branch_taken ? base : 0);
    // At least 1, so that a word whose table entry is 0 cycles still uses up budget and the run
    // loop ends.
    return cycles == 0 ? 1 : cycles;
}

}  // namespace model

namespace {

// A fixed recurrence, so a seed always replays the same sequence. next() returns 31 bits, and
// below() needs a nonzero n.
struct Random {
    uint64_t state;
    uint32_t next()
    {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return (uint32_t)(state >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }
    bool one_in(uint32_t n) { return below(n) == 0; }
};

// A random value, often one of the edges of the arithmetic.
uint32_t random_value(Random& random)
{
    static const uint32_t edges[] = {
        0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x1FF, 0x7FFF, 0x8000, 0x8001, 0xFFFF, 0x10000, 0x7FFF0000,
        0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFF0000, 0xFFFF8000, 0xFFFFFFFF, 0x40000000, 0xC0000000,
    };
    return random.one_in(3) ? edges[random.below(sizeof edges / sizeof edges[0])] : random.next();
}

// A record, the callbacks' log, and the callbacks' own random numbers, which
// decide their answers and how they meddle with the record.
struct ModelRig {
    Dsp dsp;
    Random random;
    bool meddle;
    std::vector<uint64_t> log;
};

// Every field up to the callbacks, one at a time (the alignment gaps play no part).
#define DSP_FIELDS(X)                                                                          \
    X(program) X(data) X(pc) X(inst_addr) X(st) X(acc) X(alu) X(p) X(t) X(ar) X(stack) X(opcode) \
    X(acc_before) X(data_addr) X(int_request) X(held_in_reset) X(branch_taken)

// Folds the fields into one 64-bit value in a fixed order, so a callback's view of the record fits
// in one log entry.
uint64_t record_digest(const Dsp& d)
{
    uint64_t h = 14695981039346656037u;
    auto mix = [&](const void* p, size_t n) {
        // The memories by eight bytes at a time, the registers byte by byte.
        size_t i = 0;
        for (; n % 8 == 0 && i < n; i += 8) {
            uint64_t v;
            memcpy(&v, static_cast<const uint8_t*>(p) + i, 8);
            h = (h ^ v) * 1099511628211u;
        }
        for (; i < n; i++) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211u;
    };
#define MIX(f) mix(&d.f, sizeof d.f);
    DSP_FIELDS(MIX)
#undef MIX
    return h;
}

::testing::AssertionResult same_record(const Dsp& got, const Dsp& want)
{
// Returns from same_record at the first field that differs, with its name in the failure message.
#define COMPARE(f) \
    if (memcmp(&got.f, &want.f, sizeof got.f) != 0) return ::testing::AssertionFailure() << "field " #f " differs";
    DSP_FIELDS(COMPARE)
#undef COMPARE
    return ::testing::AssertionSuccess();
}

// Each callback logs what it was asked and the record it saw, then, when the
// rig meddles, now and then raises a request, widens pc or changes a register.
void log_call(ModelRig& r, uint64_t what)
{
    r.log.push_back(what);
    // Taken before any meddling, so the digest shows what the processor code had done by the time
    // of the call.
    r.log.push_back(record_digest(r.dsp));
    if (!r.meddle || !r.random.one_in(3)) return;
    uint32_t v = r.random.next();
    switch (r.random.below(7)) {
    case 0: r.dsp.int_request = 1; break;
    case 1: r.dsp.pc = (uint16_t)v; break;
    case 2: r.dsp.st = (uint16_t)v; break;
    case 3: r.dsp.acc = (int32_t)random_value(r.random); break;
    case 4: r.dsp.opcode = (uint16_t)v; break;
    case 5: r.dsp.branch_taken = (int32_t)(v & 1); break;
    default: r.dsp.ar[v & 1] = (uint16_t)(v >> 1); break;
    }
}

uint16_t model_in(void* user, int port)
{
    ModelRig& r = *static_cast<ModelRig*>(user);
    log_call(r, 0x100u | (unsigned)port);
    return (uint16_t)random_value(r.random);
}

void model_out(void* user, int port, uint16_t word)
{
    ModelRig& r = *static_cast<ModelRig*>(user);
    log_call(r, 0x200u | (unsigned)port | (uint64_t)word << 16);
}

int model_bio(void* user)
{
    ModelRig& r = *static_cast<ModelRig*>(user);
    log_call(r, 0x300u);
    // Gives -1, 0 or 1, so a negative answer must also count as a taken branch.
    return (int)r.random.below(3) - 1;
}

// A random word, mostly an instruction: any low byte under a defined high byte.
uint16_t random_word(Random& random)
{
    static const uint8_t high_bytes[] = {
        0x00, 0x1F, 0x2A, 0x30, 0x31, 0x38, 0x39, 0x41, 0x49, 0x50, 0x5B, 0x60, 0x61, 0x62, 0x63, 0x64,
        0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x78, 0x79, 0x7A,
        0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x7F, 0x7F, 0x8F, 0x9E, 0xF4, 0xF5, 0xF6, 0xF8, 0xF9, 0xFA, 0xFB,
        0xFC, 0xFD, 0xFE, 0xFF,
    };
    uint32_t v = random.next();
    if (random.one_in(8)) return (uint16_t)v;
    // Extra EINT words: taking an interrupt masks further ones, and without a way to unmask them
    // few requests would get through.
    if (random.one_in(40)) return 0x7F82;
    return (uint16_t)(high_bytes[random.below(sizeof high_bytes)] << 8 | (v & 0xFF));
}

// A record as a program leaves it, or (damaged) with every field at random.
void random_record(ModelRig& r, uint64_t seed, bool damaged, bool meddle)
{
    Random random{ seed };
    dsp_init(&r.dsp, nullptr, 0, &r, model_in, model_out, model_bio);
    for (uint16_t& w : r.dsp.program) w = random_word(random);
    for (uint16_t& w : r.dsp.data) w = (uint16_t)random_value(random);
    if (damaged) {
        // Relies on the order of Dsp's fields: bytes from pc up to user are overwritten, gaps
        // included, while user and the callbacks behind it must survive.
        for (size_t i = offsetof(Dsp, pc); i < offsetof(Dsp, user); i++)
            reinterpret_cast<uint8_t*>(&r.dsp)[i] = (uint8_t)random.next();
    } else {
        r.dsp.pc = (uint16_t)random.below(DSP_PROGRAM_WORDS);
        r.dsp.st = (uint16_t)(random.next() | DSP_ST_ONES);
        r.dsp.acc = (int32_t)random_value(random);
        r.dsp.p = (int32_t)random_value(random);
        r.dsp.t = (uint16_t)random_value(random);
        r.dsp.ar[0] = (uint16_t)random_value(random);
        r.dsp.ar[1] = (uint16_t)random_value(random);
        r.dsp.opcode = random_word(random);
    }
    // The callbacks draw from their own sequence. Both rigs start it alike, so they get equal
    // answers as long as they make the same calls.
    r.random = Random{ seed ^ 0x5DEECE66Du };
    r.log.clear();
    r.meddle = meddle;
}

struct ModelCase {
    const char* name;
    bool damaged;
    bool meddle;
};

const ModelCase model_cases[] = {
    { "RandomPrograms", false, false },
    { "DamagedRecords", true, false },
    { "CallbacksChangeTheRecord", false, true },
    { "DamagedRecordsAndMeddlingCallbacks", true, true },
};

inline std::ostream& operator<<(std::ostream& os, const ModelCase& c) { return os << c.name; }

class DspModel : public ::testing::TestWithParam<ModelCase> {};

const int RECORDS = 300;
const int CALLS = 200;

// The same random record in both rigs: the one the library runs, and the model's.
ModelRig got, want;
// Both records come from the seed n, so a failing record number can be replayed. The tables must
// be built first, since the model reads them too.
void start_both(int n, const ModelCase& c)
{
    dsp_build_tables();
    random_record(got, (uint64_t)n, c.damaged, c.meddle);
    random_record(want, (uint64_t)n, c.damaged, c.meddle);
}

TEST_P(DspModel, StepMatchesTheModel)
{
    for (int n = 0; n < RECORDS; n++) {
        start_both(n, GetParam());
        for (int i = 0; i < CALLS; i++) {
            // Raised in both rigs, from the first step on; while masked, the request just stays
            // pending.
            if (i % 17 == 0) got.dsp.int_request = want.dsp.int_request = 1;
            // For the failure message; if the step takes an interrupt, the word executed is the
            // one at address 2 instead.
            uint16_t word = got.dsp.program[got.dsp.pc & DSP_PROGRAM_MASK];
            ASSERT_EQ(dsp_step(&got.dsp), model::step(&want.dsp)) << "record " << n << " step " << i << " word " << std::hex << word;
            ASSERT_TRUE(same_record(got.dsp, want.dsp)) << "record " << n << " step " << i << " word " << std::hex << word;
            ASSERT_EQ(got.log, want.log) << "record " << n << " step " << i << " word " << std::hex << word;
        }
    }
}

TEST_P(DspModel, RunMatchesTheModelLoop)
{
    for (int n = 0; n < RECORDS; n++) {
        start_both(n, GetParam());
        Random budgets{ (uint64_t)n + 1000 };
        for (int i = 0; i < CALLS; i++) {
            if (budgets.one_in(4)) got.dsp.int_request = want.dsp.int_request = 1;
            // From -4 to 35: a budget of zero or less must run nothing and come back unchanged.
            int32_t budget = (int32_t)budgets.below(40) - 4;
            if (budgets.one_in(50)) budget = (int32_t)budgets.below(2000);
            if (budgets.one_in(100)) budget = INT32_MIN;
            // The last instruction may overshoot: budget 1 and a 2-cycle step leave -1, which
            // dsp_run must return as well.
            int32_t left = budget;
            while (left > 0) left -= model::step(&want.dsp);
            ASSERT_EQ(dsp_run(&got.dsp, budget), left) << "record " << n << " run " << i << " budget " << budget;
            ASSERT_TRUE(same_record(got.dsp, want.dsp)) << "record " << n << " run " << i << " budget " << budget;
            ASSERT_EQ(got.log, want.log) << "record " << n << " run " << i << " budget " << budget;
        }
    }
}

// Each row's name becomes the test's suffix, so names must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, DspModel, ::testing::ValuesIn(model_cases),
                         [](const ::testing::TestParamInfo<ModelCase>& i) { return std::string(i.param.name); });

}  // namespace
