// Replays every kept fuzz input (inputs that once crashed or tripped a
// sanitizer, and the seeds) through its target, on every build.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include "fuzz_targets.h"

namespace {

// Feeds stored input files to the fuzz targets inside an ordinary test program. The table pairs a
// folder name with a target function, and the parameterized test turns a pair into one test that
// walks the folder and passes the raw bytes of its entries on. The targets return nothing, so a
// bad input shows up as a crash, a trap or a sanitizer report.
struct Target { const char* folder; void (*run)(const uint8_t*, size_t); };

const Target TARGETS[] = {
    {"restore", fuzz_restore_one},
    {"firmware", fuzz_firmware_one},
    {"exports", fuzz_exports_one},
};

class FuzzRegressions : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegressions, EveryKeptInputRunsCleanly) {
    std::filesystem::path dir = std::filesystem::path(PNX07_FUZZ_REGRESSIONS) / GetParam().folder;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        GetParam().run(bytes.data(), bytes.size());
        replayed++;
    }
    // An empty folder would otherwise pass without having run the target at all.
    EXPECT_GT(replayed, 0) << "no kept inputs in " << dir;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegressions, ::testing::ValuesIn(TARGETS),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.folder); });

}  // namespace
