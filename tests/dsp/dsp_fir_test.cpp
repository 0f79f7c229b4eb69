// The FIR program run from reset, against a filter computed here from the
// same samples: every output must agree bit for bit.
#include <algorithm>
#include "dsp_fir_program.h"
#include "dsp_rig.h"

namespace {

// The filter as the processor computes it: Q15 x Q15 products added oldest
// first into 32 bits, saturating (the program runs in overflow mode), then
// the high word of the sum shifted left once.
std::vector<uint16_t> reference_fir(const std::vector<uint16_t>& in, size_t& saturations)
{
    saturations = 0;
    std::vector<uint16_t> out;
    for (size_t n = 0; n < in.size(); n++) {
        int64_t acc = 0;
        for (int i = dsp_fir::TAPS - 1; i >= 0; i--) {
            int64_t x = n >= (size_t)i ? (int16_t)in[n - (size_t)i] : 0;
            int64_t sum = acc + x * dsp_fir::COEFFICIENTS[i];
            acc = std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX);
            saturations += acc != sum;
        }
        out.push_back((uint16_t)(((uint32_t)acc << 1) >> 16));
    }
    return out;
}

std::vector<uint16_t> test_signal(size_t count)
{
    std::vector<uint16_t> in;
    uint32_t seed = 12345;
    for (size_t n = 0; n < count; n++) {
        seed = seed * 1103515245u + 12345u;
        uint16_t v = (uint16_t)(seed >> 16);
        if (n % 50 < 10) v = (uint16_t)(v >> 4);            // quiet stretches
        if (n % 97 == 40) v = 0x7FFF;                       // full scale, both signs
        if (n % 97 == 41) v = 0x8000;
        in.push_back(v);
    }
    return in;
}

TEST(DspFir, OutputsMatchTheReferenceBitForBit)
{
    const size_t samples = 2000;
    DspRig rig;
    dsp_build_tables();
    dsp_init(&rig.dsp, dsp_fir::PROGRAM, dsp_fir::PROGRAM_WORDS, &rig, rig_in, rig_out, rig_bio);
    rig.dsp.held_in_reset = 0;      // from reset: OVM and INTM set
    rig.inputs = test_signal(samples);

    int64_t cycles = 0;
    for (long steps = 0; rig.outputs.size() < samples && steps < 100000; steps++) cycles += dsp_step(&rig.dsp);

    ASSERT_EQ(rig.outputs.size(), samples);
    size_t saturations = 0;
    std::vector<uint16_t> expected = reference_fir(rig.inputs, saturations);
    EXPECT_GT(saturations, 10u);    // the signal drives the sum into saturation
    for (size_t n = 0; n < samples; n++) {
        ASSERT_EQ(rig.outputs[n].port, dsp_fir::PORT);
        ASSERT_EQ(rig.outputs[n].word, expected[n]) << "sample " << n;
    }
    EXPECT_EQ(rig.in_ports, std::vector<int>(samples, dsp_fir::PORT));
    // Set-up, then each sample to its OUT (the last branch back not taken yet).
    EXPECT_EQ(cycles, dsp_fir::SETUP_CYCLES + (int64_t)samples * dsp_fir::SAMPLE_CYCLES - 2);
}

}  // namespace
