// ByteRing and WordFifo: the full and empty policies that their users rely on.
#include <gtest/gtest.h>
#include <string.h>
#include "byte_ring.h"
#include "word_fifo.h"

namespace {

template <uint32_t N>
ByteRing<N> empty_ring() {
    ByteRing<N> r;
    // The tests start from an all-zero ring, so both indices, the count and the data are known
    // before the first push.
    memset(&r, 0, sizeof r);
    return r;
}

TEST(ByteRing, RefusesWhenFullAndKeepsOrder) {
    ByteRing<4> r = empty_ring<4>();
    for (uint8_t b = 1; b <= 4; b++) EXPECT_TRUE(byte_ring_push(r, b));
    EXPECT_FALSE(byte_ring_push(r, 5));
    EXPECT_EQ(r.count, 4);
    for (uint8_t b = 1; b <= 4; b++) EXPECT_EQ(byte_ring_pop(r), b);
    EXPECT_TRUE(byte_ring_empty(r));
    EXPECT_TRUE(byte_ring_valid(r));
}

TEST(ByteRing, OverwriteKeepsTheNewestBytes) {
    ByteRing<4> r = empty_ring<4>();
    // Six bytes go into four slots, so 5 and 6 take the places of 1 and 2 and the pops must give
    // 3, 4, 5, 6.
    for (uint8_t b = 1; b <= 6; b++) byte_ring_push_overwrite(r, b);
    EXPECT_EQ(r.count, 4);
    for (uint8_t b = 3; b <= 6; b++) EXPECT_EQ(byte_ring_pop(r), b);
    EXPECT_TRUE(byte_ring_valid(r));
}

TEST(ByteRing, IndicesWrapAtTheCapacity) {
    ByteRing<4> r = empty_ring<4>();
    // Ten push and pop pairs take both indices round the four slots twice and on into a third lap,
    // so a missing wrap shows in the fifth round.
    for (int round = 0; round < 10; round++) {
        ASSERT_TRUE(byte_ring_push(r, (uint8_t)round));
        ASSERT_EQ(byte_ring_pop(r), (uint8_t)round);
        ASSERT_LT(r.write, 4);
        ASSERT_LT(r.read, 4);
    }
}

TEST(ByteRing, ClearKeepsDataAndEmptyPopIsStale) {
    ByteRing<4> r = empty_ring<4>();
    byte_ring_push(r, 0xAA);
    byte_ring_clear(r);
    EXPECT_TRUE(byte_ring_empty(r));
    EXPECT_EQ(r.data[0], 0xAA);
    EXPECT_EQ(byte_ring_pop(r), 0xAA);  // stale slot, ring stays empty
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(r.read, 0);
}

TEST(ByteRing, DamagedIndicesStayInsideTheData) {
    // The byte array follows the ring directly, so a store just past the ring turns one of its
    // zeroes into something else.
    struct Guarded { ByteRing<4> r; uint8_t after[16]; } g;
    memset(&g, 0, sizeof g);
    // One index is far above the capacity and the other below zero, while a count of 1 keeps the
    // pop from being one on an empty ring.
    g.r.write = 0x7FFFFFF1;
    g.r.read = -3;
    g.r.count = 1;
    EXPECT_FALSE(byte_ring_valid(g.r));
    byte_ring_push_overwrite(g.r, 0x55);
    byte_ring_pop(g.r);
    for (uint8_t b : g.after) EXPECT_EQ(b, 0);
}

struct ValidityCase { int32_t write, read, count; bool valid; };

TEST(ByteRing, Validity) {
    // With capacity 4, a valid ring has both indices in 0 to 3, a count in 0 to 4, and write equal
    // to (read + count) mod 4. For {1, 3, 2}, 3 + 2 = 5 wraps to 1, which matches; for {2, 0, 1},
    // 0 + 1 = 1 does not match 2.
    const ValidityCase cases[] = {
        {0, 0, 0, true}, {3, 1, 2, true}, {1, 1, 4, true}, {1, 3, 2, true},
        {4, 0, 0, false}, {0, -1, 1, false}, {0, 0, 5, false}, {0, 0, -1, false}, {2, 0, 1, false},
    };
    for (const ValidityCase& c : cases) {
        ByteRing<4> r = empty_ring<4>();
        r.write = c.write; r.read = c.read; r.count = c.count;
        EXPECT_EQ(byte_ring_valid(r), c.valid) << c.write << " " << c.read << " " << c.count;
    }
}

TEST(WordFifo, DropsWhenFullAndPopsStaleWhenEmpty) {
    WordFifo<4> f;
    word_fifo_clear(f);
    EXPECT_EQ(word_fifo_pop(f), 0);  // cleared slots read 0
    for (uint16_t w = 1; w <= 5; w++) word_fifo_push(f, (uint16_t)(w * 0x111));
    EXPECT_EQ(f.count, 4);
    for (uint16_t w = 1; w <= 4; w++) EXPECT_EQ(word_fifo_pop(f), w * 0x111);
    // Empty: the slot at the read index still holds the first word pushed.
    EXPECT_EQ(word_fifo_pop(f), 0x111);
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.read, 0);
    EXPECT_TRUE(word_fifo_valid(f));
}

TEST(WordFifo, StaleWordIsTheOldestOfTheLastCapacityWords) {
    WordFifo<4> f;
    word_fifo_clear(f);
    for (uint16_t w = 1; w <= 5; w++) {  // 5 words through a 4-word queue
        word_fifo_push(f, w);
        word_fifo_pop(f);
    }
    EXPECT_EQ(word_fifo_pop(f), 2);  // slot 1: the second word, not the fifth
}

TEST(WordFifo, ClearZeroesTheWords) {
    WordFifo<4> f;
    word_fifo_clear(f);
    word_fifo_push(f, 0xBEEF);
    word_fifo_clear(f);
    EXPECT_EQ(f.count, 0);
    // Had the clear reset only the indices, this pop on an empty queue would give the stale 0xBEEF
    // from slot 0.
    EXPECT_EQ(word_fifo_pop(f), 0);
}

}  // namespace
