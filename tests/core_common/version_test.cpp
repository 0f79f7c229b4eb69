// The version export through the shared library, as a caller sees it.
#include <gtest/gtest.h>
#include <string.h>
#include "pnx07.h"

TEST(Version, SameStaticTextOnEveryCallBeforeAnyMachine) {
    const char* first = pnx07_version();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "pnx07-native 1.1 (Musashi 4.60 68000 + TMS32010 + SCN2681)");
    EXPECT_EQ(pnx07_version(), first);
}
