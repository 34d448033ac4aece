// The progress bar's look through an upload: bytes, the wait for the device's status, the end.
#include <gtest/gtest.h>

#include "gui/shared/transfer_progress_state.h"

namespace {

using Progress = CBridgedLineSink::Progress;

TEST(TransferProgressStateTest, FollowsAnUploadThroughItsWaitToItsEnd) {
    CTransferProgressState state;
    EXPECT_EQ(state.Current().text, "");
    EXPECT_EQ(state.Current().value, 0);
    EXPECT_FALSE(state.Current().busy);

    CTransferProgressState::View view = state.Apply(Progress{.done = 250, .total = 1000});
    EXPECT_EQ(view.text, "250 of 1000 bytes (25%)");
    EXPECT_EQ(view.maximum, 1000);
    EXPECT_EQ(view.value, 250);
    EXPECT_FALSE(view.busy);

    view = state.Apply(Progress{.done = 999, .total = 1000});
    EXPECT_EQ(view.text, "999 of 1000 bytes (99%)");  // never rounded up to a false 100%

    view = state.Apply(Progress{.waiting = true});
    EXPECT_TRUE(view.busy);
    EXPECT_EQ(view.text, "Waiting for status...");

    // The end after the wait: the last bytes again, full since bytes went out.
    view = state.Apply(Progress{.done = 1, .finished = true});
    EXPECT_FALSE(view.busy);
    EXPECT_EQ(view.value, view.maximum);
    EXPECT_EQ(view.text, "999 of 1000 bytes (100%)");
}

TEST(TransferProgressStateTest, EmptyAndOversizedTransfers) {
    CTransferProgressState empty;
    EXPECT_EQ(empty.Apply(Progress{.done = 0, .total = 0}).text, "0 of 0 bytes (100%)");
    CTransferProgressState huge;
    const auto& view = huge.Apply(Progress{.done = 5'000'000'000, .total = 6'000'000'000});
    EXPECT_EQ(view.maximum, 2147483647);
    EXPECT_EQ(view.value, 2147483647);
    // A failed transfer ends without filling the bar.
    CTransferProgressState failed;
    failed.Apply(Progress{.done = 10, .total = 100});
    EXPECT_EQ(failed.Apply(Progress{.done = 0, .finished = true}).text, "10 of 100 bytes (10%)");
}

}  // namespace
