// A device's row through a run over many devices: its turn, its progress, its result in the
// command line's words.
#include <gtest/gtest.h>

#include "gui/shared/fleet_row_state.h"

namespace {

using Phase = CFleetRowState::Phase;
using Progress = CBridgedLineSink::Progress;

// Walks one row through its phases in order: Idle, Queued, running, Finished. The text follows the
// phase until a progress report or the result replaces it.
TEST(FleetRowStateTest, UploadThatSucceeds) {
    CFleetRowState row("done");
    EXPECT_EQ(row.GetPhase(), Phase::Idle);
    EXPECT_EQ(row.Text(), "");
    row.Queue();
    EXPECT_EQ(row.GetPhase(), Phase::Queued);
    EXPECT_EQ(row.Text(), "Waiting for its turn");
    row.Start();
    EXPECT_EQ(row.Text(), "Connecting...");
    // 500 of 1000 gives 50%, while the bar's value is the 500 itself and not the percentage.
    row.Apply(Progress{.done = 500, .total = 1000});
    EXPECT_EQ(row.Text(), "500 of 1000 bytes (50%)");
    EXPECT_EQ(row.Bar().value, 500);
    row.Apply(Progress{.waiting = true});
    EXPECT_TRUE(row.Bar().busy);
    EXPECT_EQ(row.Text(), "Waiting for status...");
    // The final status is not part of the text: success shows just the word given to the
    // constructor. Finish also ends the busy state and fills the bar, which stood at 500 or less.
    row.Finish({.succeeded = true, .lastStatus = 9});
    EXPECT_EQ(row.GetPhase(), Phase::Finished);
    EXPECT_TRUE(row.Succeeded());
    EXPECT_EQ(row.Text(), "done");
    EXPECT_FALSE(row.Bar().busy);
    EXPECT_EQ(row.Bar().value, row.Bar().maximum);
}

// A default outcome counts as run and failed: {} gives "failed", and only ran = false turns that
// into "cancelled".
TEST(FleetRowStateTest, ResultTexts) {
    struct Case {
        const char* name;
        const char* success;
        FleetOutcome outcome;
        const char* text;
        bool succeeded;
    };
    const Case cases[] = {
        {"saved", "saved", {.succeeded = true}, "saved", true},
        {"failed with reason",
         "done",
         {.failure = "time-out after 10 s"},
         "failed: time-out after 10 s",
         false},
        {"failed without reason", "done", {}, "failed", false},
        {"cancelled before it started", "saved", {.ran = false}, "cancelled", false},
    };
    for (const Case& c : cases) {
        CFleetRowState row(c.success);
        row.Queue();
        // Start is called even for the cancelled case, so the text must follow the outcome passed
        // to Finish and not the calls made before it.
        row.Start();
        row.Finish(c.outcome);
        EXPECT_EQ(row.Text(), c.text) << c.name;
        EXPECT_EQ(row.Succeeded(), c.succeeded) << c.name;
    }
}

// A late report can still arrive after the result, and it must not overwrite the reason or move
// the bar: it stays at 10 although 100 of 100 is reported. Queue is what resets the row, so it has
// to come before each new run.
TEST(FleetRowStateTest, ReportAfterTheEndChangesNothingAndQueueStartsAfresh) {
    CFleetRowState row("done");
    row.Queue();
    row.Start();
    row.Apply(Progress{.done = 10, .total = 100});
    row.Finish({.failure = "refused"});
    row.Apply(Progress{.done = 100, .total = 100});
    EXPECT_EQ(row.Text(), "failed: refused");
    EXPECT_EQ(row.Bar().value, 10);
    row.Queue();  // a second run
    EXPECT_EQ(row.Bar().value, 0);
    EXPECT_EQ(row.Text(), "Waiting for its turn");
}

}  // namespace
