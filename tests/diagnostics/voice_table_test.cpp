// The shared voice table's invariants, which both tools rely on.
#include "voice_table.h"

#include <gtest/gtest.h>
#include <cstring>
#include <cwchar>
#include <set>
#include <string>

namespace {

// An empty string passes, since the loop body never runs; an empty voiceId is caught by the
// firmwareVoiceCode check in RowsFitBothToolsConversions instead.
bool IsLowerAscii(const char* text) {
    for (; *text != '\0'; ++text) {
        if (*text < 'a' || *text > 'z') return false;
    }
    return true;
}

TEST(VoiceTableTest, TenV20VoicesThenEightV18Voices) {
    for (int row = 0; row < VOICE_COUNT; ++row) {
        SCOPED_TRACE(row);
        EXPECT_STREQ(VoiceTable[row].firmwareTag, row < 10 ? "v20" : "v18");
    }
}

TEST(VoiceTableTest, RowsFitBothToolsConversions) {
    std::set<std::string> keys;
    for (int row = 0; row < VOICE_COUNT; ++row) {
        const VoiceEntry& entry = VoiceTable[row];
        SCOPED_TRACE(entry.voiceId);
        EXPECT_TRUE(IsLowerAscii(entry.voiceId));
        // Strictly less, so the id and its terminating null together take at most 64 characters;
        // the tag below likewise takes at most 16.
        EXPECT_LT(std::strlen(entry.voiceId), 64u);
        EXPECT_LT(std::strlen(entry.firmwareTag), 16u);
        // The code is "n" plus the id's first letter, so an id starting with "b" needs "nb".
        EXPECT_EQ(std::string(entry.firmwareVoiceCode), std::string("n") + entry.voiceId[0]);
        EXPECT_TRUE(std::wcscmp(entry.gender, L"Male") == 0 || std::wcscmp(entry.gender, L"Female") == 0);
        // insert().second is false when the key is already in the set. The tag is part of the key
        // because a v18 row repeats a v20 id.
        EXPECT_TRUE(keys.insert(std::string(entry.firmwareTag) + "_" + entry.voiceId).second) << "pair repeated";
    }
}

TEST(VoiceTableTest, V18RowsRepeatTheirV20Voice) {
    for (int row = 10; row < VOICE_COUNT; ++row) {
        const VoiceEntry& v18 = VoiceTable[row];
        SCOPED_TRACE(v18.voiceId);
        int matches = 0;
        for (int other = 0; other < 10; ++other) {
            const VoiceEntry& v20 = VoiceTable[other];
            if (std::strcmp(v20.voiceId, v18.voiceId) != 0) continue;
            ++matches;
            EXPECT_STREQ(v20.firmwareVoiceCode, v18.firmwareVoiceCode);
            EXPECT_STREQ(v20.displayName, v18.displayName);
            EXPECT_STREQ(v20.gender, v18.gender);
        }
        // Zero means a v18 voice without a v20 row; two means the v20 rows repeat an id.
        EXPECT_EQ(matches, 1);
    }
}

}  // namespace
