/*
 * Checks a list whose elements are reached by position or by a handle that stays with its element
 * while others are inserted, removed, sorted or reversed around it. The larger tests apply the
 * same operations to a plain vector, using the standard algorithms as the reference, and compare
 * the results. The random generators have fixed seeds, so a failure repeats with the same
 * sequence.
 */
#include "discovery/model/ranked_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Collects the list through ForEach and checks on the way that the indexes it reports run 0, 1, 2
// without a gap.
std::vector<int> Elements(const CRankedList<int>& list) {
    std::vector<int> all;
    list.ForEach([&all](size_t index, int value) {
        EXPECT_EQ(index, all.size());
        all.push_back(value);
    });
    return all;
}

// Mirrors every operation on a plain vector and compares the two after each step; the handles
// of the elements still present keep telling their positions.
TEST(RankedList, BehavesLikeAPlainVectorAcrossInsertsAndRemovals) {
    std::mt19937 random(5);
    CRankedList<int> ranked;
    std::vector<int> plain;
    std::vector<std::pair<int, CRankedList<int>::Handle>> handles;
    for (int step = 0; step < 5000; ++step) {
        // About one step in four removes, so the list keeps growing, to roughly 2500 elements by
        // the end, and the operations are tried at many sizes.
        const bool remove = !plain.empty() && random() % 4 == 0;
        if (remove) {
            const size_t at = random() % plain.size();
            const int value = plain[at];
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at));
            // Alternates between the two ways to erase, by position and by handle, so both work on
            // the same changing list.
            if (step % 2 == 0) {
                ranked.erase(at);
            } else {
                const auto h = std::find_if(handles.begin(), handles.end(),
                                            [value](const auto& e) { return e.first == value; });
                ASSERT_NE(h, handles.end());
                ranked.erase(h->second);
            }
            // The handle goes with its element, because the check below uses each handle that is
            // kept.
            std::erase_if(handles, [value](const auto& e) { return e.first == value; });
        } else {
            const size_t at = random() % (plain.size() + 1);
            // The step number is the value, so values are unique and one is enough to find its
            // handle.
            plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), step);
            handles.emplace_back(step, ranked.insert(at, step));
        }
        ASSERT_EQ(ranked.size(), plain.size());
        // Sizes are compared at each step, but contents and handles only at every 250th, since
        // that walks the whole list.
        if (step % 250 == 0) {
            for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(ranked[i], plain[i]) << i;
            ASSERT_EQ(Elements(ranked), plain);
            for (const auto& [value, handle] : handles) {
                const size_t index = ranked.IndexOf(handle);
                ASSERT_LT(index, plain.size());
                ASSERT_EQ(plain[index], value);
                ASSERT_EQ(CRankedList<int>::Value(handle), value);
            }
        }
    }
    ranked.clear();
    EXPECT_TRUE(ranked.empty());
    EXPECT_EQ(ranked.size(), 0u);
}

TEST(RankedList, PartitionPointFindsTheFirstLargerElement) {
    CRankedList<int> ranked;
    std::vector<int> sorted;
    for (int i = 0; i < 2000; ++i) {
        sorted.push_back(i / 3);  // runs of equal values
        ranked.push_back(i / 3);
    }
    // The predicate must be false up to some position and true from there on. For 170, the values
    // 0 to 170 fill three places each, so the answer is 171 * 3 = 513; for 666 and 667 nothing is
    // larger and the answer is the size, 2000.
    for (int value : {-1, 0, 1, 170, 255, 256, 665, 666, 667}) {
        const auto expected = static_cast<size_t>(
            std::upper_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
        EXPECT_EQ(ranked.PartitionPoint([value](int e) { return value < e; }), expected) << value;
    }
    CRankedList<int> empty;
    EXPECT_EQ(empty.PartitionPoint([](int) { return true; }), 0u);
}

using Pair = std::pair<int, int>;  // (key, arrival)
using PairList = CRankedList<Pair>;

TEST(RankedList, StableSortAndReverseKeepHandles) {
    PairList ranked;
    std::vector<std::pair<int, int>> plain;
    std::vector<PairList::Handle> handles;
    std::mt19937 random(11);
    for (int i = 0; i < 3000; ++i) {
        // With 50 keys for 3000 elements there are many ties, and the arrival number shows whether
        // the sort kept them in order. It also makes each pair unique, so a handle that ended up
        // on the wrong element would be noticed.
        const std::pair<int, int> element{static_cast<int>(random() % 50), i};
        plain.push_back(element);
        handles.push_back(ranked.insert(ranked.size(), element));
    }
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    ranked.StableSort(byKey);
    std::stable_sort(plain.begin(), plain.end(), byKey);
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(ranked[i], plain[i]) << i;
    for (const auto handle : handles) {
        ASSERT_EQ(ranked[ranked.IndexOf(handle)], PairList::Value(handle));
    }

    ranked.Reverse();
    std::reverse(plain.begin(), plain.end());
    for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(ranked[i], plain[i]) << i;
    for (const auto handle : handles) {
        ASSERT_EQ(ranked[ranked.IndexOf(handle)], PairList::Value(handle));
    }
    // Still a working tree after the rebuild.
    ranked.insert(0, {-1, -1});
    // One insert and one erase cancel out, which is why the size is compared with the vector that
    // was left alone.
    ranked.erase(handles.front());
    EXPECT_EQ(ranked[0], (std::pair<int, int>{-1, -1}));
    EXPECT_EQ(ranked.size(), plain.size());

    PairList empty;
    empty.StableSort(byKey);
    empty.Reverse();
    EXPECT_TRUE(empty.empty());
}

}  // namespace
