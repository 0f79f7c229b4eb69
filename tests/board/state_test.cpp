// Saved state: sizes and header, save's limits, restore's checks in order,
// damaged bodies and contexts refused, and a restored machine running on
// exactly as the saved one with its own counters, volume and handlers.
#include <gtest/gtest.h>
#include <functional>
#include <iterator>
#include "board.h"
#include "board_fixture.h"
#include "m68k.h"
#include "counter_rom.h"
#include "double_fault_rom.h"
#include "irq_levels_rom.h"
#include "release_dsp_rom.h"
#include "stop_loop_rom.h"
#include "tx_burst_rom.h"

namespace {

constexpr int32_t EXPECTED_STATE_SIZE = sizeof(void*) == 8 ? 162624 : 162544;
constexpr size_t BODY_AT = STATE_HEADER_BYTES;

std::vector<uint8_t> save(Machine* machine) {
    std::vector<uint8_t> state((size_t)pnx07_state_size());
    EXPECT_EQ(pnx07_state_save(machine, state.data(), (int32_t)state.size()), (int32_t)state.size());
    return state;
}

template <typename T>
void put(std::vector<uint8_t>& state, size_t at, T value) { memcpy(state.data() + at, &value, sizeof value); }

template <typename T>
T get(const std::vector<uint8_t>& state, size_t at) {
    T value;
    memcpy(&value, state.data() + at, sizeof value);
    return value;
}

// Where a Machine field lies in a saved state.
size_t state_offset(size_t record_offset) { return BODY_AT + record_offset - offsetof(Machine, ram); }
#define AT(member) state_offset(offsetof(Machine, member))

TEST(StateSize, IsTheSameWithOrWithoutMachines) {
    EXPECT_EQ(pnx07_state_size(), EXPECTED_STATE_SIZE);
    EXPECT_EQ((size_t)pnx07_state_size(), STATE_HEADER_BYTES + STATE_BODY_BYTES + m68k_context_size());
    MachinePtr machine = make_machine(ROM_OF(stop_loop));
    EXPECT_EQ(pnx07_state_size(), EXPECTED_STATE_SIZE);
}

TEST(StateSave, HeaderAndLimits) {
    MachinePtr machine = make_machine(ROM_OF(stop_loop));
    int32_t size = pnx07_state_size();
    std::vector<uint8_t> buffer((size_t)size + 100, 0xCC);
    EXPECT_EQ(pnx07_state_save(nullptr, buffer.data(), (int32_t)buffer.size()), 0);
    EXPECT_EQ(pnx07_state_save(machine.get(), nullptr, (int32_t)buffer.size()), 0);
    EXPECT_EQ(pnx07_state_save(machine.get(), buffer.data(), size - 1), 0);
    EXPECT_EQ(pnx07_state_save(machine.get(), buffer.data(), -1), 0);
    for (uint8_t byte : buffer) ASSERT_EQ(byte, 0xCC) << "a refused save writes nothing";

    EXPECT_EQ(pnx07_state_save(machine.get(), buffer.data(), (int32_t)buffer.size()), size);
    for (size_t i = (size_t)size; i < buffer.size(); i++) ASSERT_EQ(buffer[i], 0xCC) << "beyond the state";
    EXPECT_EQ(memcmp(buffer.data(), "PNXS", 4), 0);
    EXPECT_EQ(get<uint32_t>(buffer, 4), (uint32_t)STATE_BODY_BYTES);
    EXPECT_EQ(get<uint64_t>(buffer, 8), (uint64_t)m68k_context_size());
    EXPECT_EQ(get<uint64_t>(buffer, 16), machine->rom_hash);
    std::vector<uint8_t> again = save(machine.get());
    EXPECT_EQ(get<uint64_t>(again, 24), get<uint64_t>(buffer, 24)) << "one fingerprint per loaded library";
    EXPECT_EQ(memcmp(buffer.data() + BODY_AT, machine->ram, STATE_BODY_BYTES), 0);
}

// Each case damages one thing of a good state; the restore must refuse it and
// leave the machine exactly as it was.
TEST(StateRestore, RefusalsLeaveTheMachineUntouched) {
    std::vector<uint8_t> rom = ROM_OF(counter);
    MachinePtr machine = make_machine(rom, DSP_RAMP);
    hostport_write_control(machine.get(), 0);
    run(machine.get(), 50);
    const std::vector<uint8_t> good = save(machine.get());
    run(machine.get(), 50);
    const std::vector<uint8_t> before = save(machine.get());

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        { "magic", [](std::vector<uint8_t>& s) { s[3] = 'T'; } },
        { "body length", [](std::vector<uint8_t>& s) { put<uint32_t>(s, 4, get<uint32_t>(s, 4) - 4); } },
        { "context length", [](std::vector<uint8_t>& s) { put<uint32_t>(s, 8, get<uint32_t>(s, 8) + 8); } },
        { "rom hash", [](std::vector<uint8_t>& s) { s[16] ^= 1; } },
        { "fingerprint", [](std::vector<uint8_t>& s) { s[31] ^= 0x80; } },
        { "in fifo count", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(dsp_in_fifo.count), 33); } },
        { "in fifo read", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(dsp_in_fifo.read), 32); } },
        { "dac fifo write", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(dac_fifo.write), -1); } },
        { "dac fifo count", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(dac_fifo.count), INT32_MIN); } },
        { "dac fifo count off its indices",
          [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(dac_fifo.count), get<int32_t>(s, AT(dac_fifo.count)) ^ 1); } },
        { "text ring count", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(host_text_ring.count), 65537); } },
        { "text ring write", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(host_text_ring.write), 65536); } },
        { "tx ring read", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(host_tx_ring.read), 4096); } },
        { "tx ring count", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(host_tx_ring.count), 1); } },
        { "channel A rx write",
          [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(duart.channel[0].rx_fifo.write), 0x7FFFFFFF); } },
        { "channel B rx count", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(duart.channel[1].rx_fifo.count), 513); } },
        { "sample phase negative", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(sample_phase), INT32_MIN); } },
        { "sample phase a whole sample", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(sample_phase), 1000); } },
        { "running dsp owed a burst", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(dsp_credit), 2); } },
        { "running dsp in a debt no burst leaves",
          [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(dsp_credit), DSP_CREDIT_MIN - 1); } },
        { "held dsp in a debt no burst leaves", [](std::vector<uint8_t>& s) {
              put<int32_t>(s, AT(dsp.held_in_reset), 1);
              put<int32_t>(s, AT(dsp_credit), INT32_MIN);
          } },
        { "led register above a byte", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(led_register), 300); } },
        { "led register negative", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(led_register), -5); } },
        { "irq level not the rule's", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(irq_level), 7); } },
        { "irq level without its source", [](std::vector<uint8_t>& s) { put<int32_t>(s, AT(irq_level), 6); } },
        { "68000 context", [](std::vector<uint8_t>& s) {
              memset(s.data() + BODY_AT + STATE_BODY_BYTES, 0xFF, m68k_context_size());
          } },
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> state = good;
        c.damage(state);
        EXPECT_EQ(pnx07_state_restore(machine.get(), state.data(), (int32_t)state.size()), 0) << c.what;
        EXPECT_EQ(save(machine.get()), before) << c.what;
    }
    EXPECT_EQ(pnx07_state_restore(nullptr, good.data(), (int32_t)good.size()), 0);
    EXPECT_EQ(pnx07_state_restore(machine.get(), nullptr, (int32_t)good.size()), 0);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_EQ(pnx07_state_restore(machine.get(), longer.data(), (int32_t)longer.size()), 0);
    EXPECT_EQ(pnx07_state_restore(machine.get(), good.data(), (int32_t)good.size() - 1), 0);
    EXPECT_EQ(pnx07_state_restore(machine.get(), good.data(), -1), 0);
    EXPECT_EQ(save(machine.get()), before);
    // The damaged context really is one the 68000 would not take.
    std::vector<uint8_t> bad_context(m68k_context_size(), 0xFF);
    EXPECT_EQ(m68k_context_valid(bad_context.data()), 0);
    // And the untouched state is taken.
    EXPECT_EQ(pnx07_state_restore(machine.get(), good.data(), (int32_t)good.size()), 1);
}

// Bytes 12 to 15 (the context length's upper half) are not looked at, a held
// DSP may be owed any credit from the deepest debt up, and the LED register
// any byte.
TEST(StateRestore, AcceptsWhatASaveCanHold) {
    MachinePtr machine = make_run(ROM_OF(counter), 50);
    ASSERT_EQ(machine->dsp_credit, (int32_t)machine->cpu_cycles);
    std::vector<uint8_t> state = save(machine.get());
    put<uint32_t>(state, 12, 0xA5A5A5A5);
    EXPECT_EQ(pnx07_state_restore(machine.get(), state.data(), (int32_t)state.size()), 1);
    put<int32_t>(state, AT(dsp_credit), INT32_MAX);
    EXPECT_EQ(pnx07_state_restore(machine.get(), state.data(), (int32_t)state.size()), 1);
    put<int32_t>(state, AT(dsp_credit), DSP_CREDIT_MIN);
    put<int32_t>(state, AT(led_register), 0xFF);
    EXPECT_EQ(pnx07_state_restore(machine.get(), state.data(), (int32_t)state.size()), 1);
}

// B 3; at the interrupt vector TBLR; then EINT; B 3. Each sample tick's
// interrupt entry runs into TBLR, the longest step the DSP has.
const uint16_t DSP_ENTRY_INTO_TBLR[] = { 0xF900, 0x0003, 0x6700, 0x7F82, 0xF900, 0x0003 };
// That step, 3 + 3 DSP cycles begun with 1 cycle of budget, leaves 5 DSP
// cycles owed: 10 68000 cycles.
constexpr int32_t ENTRY_INTO_TBLR_DEBT = -10;

// Runs a released DSP until a burst ends in that debt.
void reach_deepest_debt(Machine* m) {
    hostport_write_control(m, 0);
    for (int i = 0; i < 100 && m->dsp_credit != ENTRY_INTO_TBLR_DEBT; i++) run(m, 1);
    EXPECT_EQ(m->dsp_credit, ENTRY_INTO_TBLR_DEBT);
}

// Whatever state a run leaves must be taken back. Each case brings a machine
// to one such state, saves it and restores it into a second machine of the
// same images; both must then run on alike.
TEST(StateRestore, TakesEveryStateARunCanLeave) {
    struct Case {
        const char* what;
        std::vector<uint8_t> rom;
        std::vector<uint16_t> dsp;
        std::function<void(Machine*)> reach;
    } cases[] = {
        { "fresh: the reset time still owed", ROM_OF(counter), { 0xF900, 0x0000 }, [](Machine*) {} },
        { "DSP held a long time: a large credit", ROM_OF(stop_loop), { 0xF900, 0x0000 },
          [](Machine* m) {
              run(m, 3000);
              EXPECT_EQ(m->dsp_credit, 3000 * CYCLES_PER_SAMPLE);
          } },
        { "DSP released in the call's last slice", ROM_OF(release_dsp),
          { std::begin(DSP_RAMP), std::end(DSP_RAMP) },
          [](Machine* m) {
              run(m, 1);
              EXPECT_EQ(m->dsp.held_in_reset, 0);
          } },
        // TBLR takes 3 cycles: most shares end in a debt.
        { "DSP held again after a burst: held with a debt", ROM_OF(release_dsp),
          std::vector<uint16_t>(DSP_PROGRAM_WORDS, 0x6700),
          [](Machine* m) {
              for (int i = 0; i < 10 && m->dsp_credit >= 0; i++) run(m, 1);
              EXPECT_LT(m->dsp_credit, 0);
              hostport_write_control(m, HP_CONTROL_DSP_RESET);
          } },
        { "the deepest debt a burst leaves", ROM_OF(counter),
          { std::begin(DSP_ENTRY_INTO_TBLR), std::end(DSP_ENTRY_INTO_TBLR) }, reach_deepest_debt },
        { "DSP held again in the deepest debt", ROM_OF(counter),
          { std::begin(DSP_ENTRY_INTO_TBLR), std::end(DSP_ENTRY_INTO_TBLR) },
          [](Machine* m) {
              reach_deepest_debt(m);
              hostport_write_control(m, HP_CONTROL_DSP_RESET);
          } },
        { "call ended inside a slice", ROM_OF(counter), { 0xF900, 0x0000 },
          [](Machine* m) {
              run(m, 7);
              EXPECT_GT(m->sample_phase, 0);
          } },
        { "level 6 asserted, text waiting", ROM_OF(irq_levels), { 0xF900, 0x0000 },
          [](Machine* m) {
              run(m, 1);
              duart_write(&m->duart, DUART_REG_CRB, 0x01);       // receiver on
              duart_write(&m->duart, DUART_REG_ISR_IMR, 0x20);   // its interrupt enabled
              std::vector<uint8_t> text(700, 't');
              pnx07_feed_text(m, text.data(), (int32_t)text.size());
              run(m, 3);
              EXPECT_EQ(m->irq_level, IRQ_LEVEL_DUART);
              EXPECT_GT(pnx07_pending_text(m), 0);
          } },
        { "68000 halted by a double fault", ROM_OF(double_fault), { 0xF900, 0x0000 },
          [](Machine* m) { run(m, 5); } },
        { "transmit ring wrapped", ROM_OF(tx_burst), { 0xF900, 0x0000 },
          [](Machine* m) {
              run(m, 400);
              EXPECT_EQ(m->host_tx_ring.count, (int32_t)HOST_TX_RING_BYTES);
          } },
    };
    for (const Case& c : cases) {
        MachinePtr saver(pnx07_create(c.rom.data(), TEST_ROM_BYTES, c.dsp.data(), (int32_t)c.dsp.size()));
        MachinePtr restorer(pnx07_create(c.rom.data(), TEST_ROM_BYTES, c.dsp.data(), (int32_t)c.dsp.size()));
        c.reach(saver.get());
        std::vector<uint8_t> state = save(saver.get());
        ASSERT_EQ(pnx07_state_restore(restorer.get(), state.data(), (int32_t)state.size()), 1) << c.what;
        std::vector<int16_t> expected = run(saver.get(), 50);
        EXPECT_EQ(run(restorer.get(), 50), expected) << c.what;
        EXPECT_EQ(memcmp(restorer->ram, saver->ram, RAM_BYTES), 0) << c.what;
        EXPECT_EQ(restorer->cpu_cycles, saver->cpu_cycles) << c.what;
        EXPECT_EQ(restorer->dsp_credit, saver->dsp_credit) << c.what;
        EXPECT_EQ(restorer->irq_level, saver->irq_level) << c.what;
        EXPECT_EQ(memcmp(&restorer->dsp, &saver->dsp, offsetof(Dsp, user)), 0) << c.what;
    }
}

TEST(StateRestore, StateOfOtherImagesIsRefused) {
    std::vector<uint8_t> rom = ROM_OF(counter);
    const uint16_t dsp[] = { 0xF900, 0x0000, 0x7F80 };
    MachinePtr machine(pnx07_create(rom.data(), TEST_ROM_BYTES, dsp, 3));
    MachinePtr fewer_words(pnx07_create(rom.data(), TEST_ROM_BYTES, dsp, 2));
    rom[0x200] = 1;
    MachinePtr other_rom(pnx07_create(rom.data(), TEST_ROM_BYTES, dsp, 3));
    std::vector<uint8_t> state = save(machine.get());
    EXPECT_EQ(pnx07_state_restore(fewer_words.get(), state.data(), (int32_t)state.size()), 0);
    EXPECT_EQ(pnx07_state_restore(other_rom.get(), state.data(), (int32_t)state.size()), 0);
}

TEST(StateRestore, RunsOnTheSameAndKeepsCountersAndVolume) {
    MachinePtr machine = make_machine(ROM_OF(counter), DSP_RAMP);
    Machine* m = machine.get();
    hostport_write_control(m, 0);
    run(m, 100);
    int32_t ticks_at_save = m->dac_ticks;
    std::vector<uint8_t> state = save(m);
    std::vector<int16_t> first = run(m, 1000);
    m->outfifo_underruns = 77;
    pnx07_set_volume(m, 100);
    ASSERT_EQ(pnx07_state_restore(m, state.data(), (int32_t)state.size()), 1);
    EXPECT_EQ(m->outfifo_underruns, 77);
    EXPECT_EQ(m->dac_ticks, ticks_at_save + 1000);
    std::vector<int16_t> second = run(m, 1000);
    EXPECT_EQ(second, first);
    EXPECT_EQ(m->dac_ticks, ticks_at_save + 2000);

    // A volume set between save and restore stays in force.
    ASSERT_EQ(pnx07_state_restore(m, state.data(), (int32_t)state.size()), 1);
    pnx07_set_volume(m, 50);
    ASSERT_EQ(pnx07_state_restore(m, state.data(), (int32_t)state.size()), 1);
    EXPECT_EQ(m->volume, 50);
    std::vector<int16_t> quieter = run(m, 1000);
    for (size_t i = 0; i < first.size(); i++) ASSERT_EQ(quieter[i], first[i] * 50 / 100) << i;
}

TEST(StateRestore, StateOfAMachineNotCurrentRestoredIntoTheCurrentOne) {
    std::vector<uint8_t> rom = ROM_OF(irq_levels);
    MachinePtr saved = make_machine(rom);
    run(saved.get(), 2);
    board_duart_irq(saved.get(), 1);
    run(saved.get(), 1);
    uint32_t entries = ram32(saved.get(), 4);
    ASSERT_GE(entries, 1u);
    MachinePtr current = make_machine(rom);
    ASSERT_EQ(current_machine, current.get());
    std::vector<uint8_t> state = save(saved.get());
    EXPECT_EQ(current_machine, current.get()) << "saving does not change the current machine";
    ASSERT_EQ(pnx07_state_restore(current.get(), state.data(), (int32_t)state.size()), 1);
    EXPECT_EQ(current_machine, current.get());
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_PC), m68k_get_reg(saved->cpu_context, M68K_REG_PC));
    EXPECT_EQ(current->irq_level, IRQ_LEVEL_DUART);
    EXPECT_EQ(ram32(current.get(), 4), entries);
    // The restored level was presented: the handler is entered without a slice
    // of the machine's own having raised anything.
    m68k_execute(200);
    EXPECT_GT(ram32(current.get(), 4), entries);
    board_duart_irq(current.get(), 0);
}

// A state restored into another machine: its DSP and DUART reach that machine.
TEST(StateRestore, HandlersPointAtTheRestoringMachine) {
    std::vector<uint8_t> rom = ROM_OF(tx_burst);
    MachinePtr saver = make_machine(rom);
    MachinePtr restorer = make_machine(rom);
    run(saver.get(), 1);
    uint8_t drained[4096];
    while (pnx07_read_host_tx(saver.get(), drained, sizeof drained) > 0) {
    }
    std::vector<uint8_t> state = save(saver.get());
    ASSERT_EQ(pnx07_state_restore(restorer.get(), state.data(), (int32_t)state.size()), 1);
    Machine* r = restorer.get();
    EXPECT_EQ(r->dsp.user, r);
    EXPECT_EQ(r->dsp.in_callback, &board_dsp_in);
    EXPECT_EQ(r->dsp.out_callback, &board_dsp_out);
    EXPECT_EQ(r->dsp.bio_callback, &board_dsp_bio);
    EXPECT_EQ(r->duart.user, r);
    EXPECT_EQ(r->duart.tx_callback, &board_duart_tx);
    EXPECT_EQ(r->duart.irq_callback, &board_duart_irq);
    run(r, 400);
    EXPECT_EQ(pnx07_get_led(r), 0x5A);
    EXPECT_EQ(r->host_tx_ring.count, (int32_t)HOST_TX_RING_BYTES);
    EXPECT_EQ(saver->host_tx_ring.count, 0) << "the saver's ring got nothing";
}

TEST(StateRestore, IntoAMachineNotCurrentLoadsItsContextAtItsNextRun) {
    std::vector<uint8_t> rom = ROM_OF(counter);
    MachinePtr a = make_machine(rom);
    run(a.get(), 30);
    std::vector<uint8_t> state = save(a.get());
    std::vector<int16_t> expected = run(a.get(), 30);
    uint32_t count = ram32(a.get(), 0);
    MachinePtr b = make_machine(rom);
    MachinePtr c = make_machine(rom);
    ASSERT_EQ(pnx07_state_restore(b.get(), state.data(), (int32_t)state.size()), 1);
    EXPECT_EQ(current_machine, c.get());
    EXPECT_EQ(run(b.get(), 30), expected);
    EXPECT_EQ(ram32(b.get(), 0), count);
}

}  // namespace
