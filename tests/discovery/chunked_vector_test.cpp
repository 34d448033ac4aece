/*
 * Uses std::vector as the reference for CChunkedVector: inserting, erasing, taking everything out,
 * assigning and searching must give the same elements and positions, however the chunks are laid
 * out.
 */
#include "discovery/chunked_vector.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Mirrors every operation on a plain vector and compares the two after each step.
TEST(ChunkedVector, BehavesLikeAPlainVectorAcrossChunkSplitsAndRemovals) {
    // The fixed seed repeats the same sequence in each run, so a failure can be reproduced.
    std::mt19937 random(5);
    CChunkedVector<int> chunked;
    std::vector<int> plain;
    for (int step = 0; step < 5000; ++step) {
        // About one step in four removes, so the list keeps growing. The emptiness check comes
        // first and keeps the modulo below from dividing by zero.
        const bool remove = !plain.empty() && random() % 4 == 0;
        if (remove) {
            const size_t at = random() % plain.size();
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at));
            chunked.erase(at);
        } else {
            // The extra one allows inserting at the end, and into an empty list.
            const size_t at = random() % (plain.size() + 1);
            plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), step);
            chunked.insert(at, step);
        }
        ASSERT_EQ(chunked.size(), plain.size());
        if (step % 250 == 0) {
            for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(chunked[i], plain[i]) << i;
        }
    }
    std::vector<int> all = chunked.TakeAll();
    EXPECT_EQ(all, plain);
    EXPECT_TRUE(chunked.empty());
    chunked.Assign(all);
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(chunked[i], plain[i]) << i;
}

TEST(ChunkedVector, PartitionPointFindsTheFirstLargerElement) {
    CChunkedVector<int> chunked;
    std::vector<int> sorted;
    for (int i = 0; i < 2000; ++i) sorted.push_back(i / 3);  // runs of equal values
    chunked.Assign(sorted);
    // The value 0 fills indexes 0 to 2, so its answer is 3; -1 gives 0, and 666 and 667 both give
    // the size, 2000.
    for (int value : {-1, 0, 1, 170, 255, 256, 665, 666, 667}) {
        const auto expected = static_cast<size_t>(
            std::upper_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
        // The condition is false for the front part and true from the wanted position on, the
        // reverse of std::partition_point.
        EXPECT_EQ(chunked.PartitionPoint([value](int e) { return value < e; }), expected) << value;
    }
    CChunkedVector<int> empty;
    EXPECT_EQ(empty.PartitionPoint([](int) { return true; }), 0u);
}

}  // namespace
