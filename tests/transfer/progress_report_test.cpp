// The job's progress reports: the first and the last byte count of a transfer always reach the
// sink, in between at most one per 1/200 of the total and at least one per 256 KiB; waits and the
// end pass straight through.
#include "transfer/progress_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class RecordingSink : public CProgressSink {
public:
    void OnBytes(int64_t done, int64_t total) override {
        events.push_back(std::to_string(done) + "/" + std::to_string(total));
    }
    void OnWaiting() override { events.push_back("wait"); }
    void OnFinished(bool succeeded) override { events.push_back(succeeded ? "ok" : "failed"); }
    std::vector<std::string> events;
};

struct ReportCase {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> bytes;  // (done, total) as the exchange tells them
    std::vector<std::string> events;
};

class ProgressReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ProgressReportTest, PassesFirstStepsAndLast) {
    auto sink = std::make_shared<RecordingSink>();
    CProgressReport report(sink);
    for (const auto& [done, total] : GetParam().bytes) report.Bytes(done, total);
    EXPECT_EQ(sink->events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ProgressReportTest,
    ::testing::Values(
        // 1000 bytes: one report per 5 bytes at most.
        ReportCase{
            "smallSteps",
            {{0, 1000}, {1, 1000}, {4, 1000}, {5, 1000}, {9, 1000}, {999, 1000}, {1000, 1000}},
            {"0/1000", "5/1000", "999/1000", "1000/1000"}},
        ReportCase{"repeatedLastOnce", {{0, 10}, {10, 10}, {10, 10}}, {"0/10", "10/10"}},
        // A new total (the next exchange) starts a new count.
        ReportCase{"newTotal",
                   {{0, 1000}, {1000, 1000}, {0, 50}, {3, 50}},
                   {"0/1000", "1000/1000", "0/50", "3/50"}},
        // Counts beyond the total or below 0 are held to it.
        ReportCase{"clamped", {{-5, 100}, {150, 100}}, {"0/100", "100/100"}},
        ReportCase{"empty", {{0, 0}}, {"0/0"}},
        // 100 MiB: a 200th would be 512 KiB, but a report comes at least every 256 KiB.
        ReportCase{"largeTotalEvery256KiB",
                   {{0, 104857600},
                    {262143, 104857600},
                    {262144, 104857600},
                    {524287, 104857600},
                    {524288, 104857600}},
                   {"0/104857600", "262144/104857600", "524288/104857600"}}),
    [](const ::testing::TestParamInfo<ReportCase>& row) { return std::string(row.param.name); });

TEST(ProgressReport, WaitAndEndPassThroughAndRestartTheCount) {
    auto sink = std::make_shared<RecordingSink>();
    CProgressReport report(sink);
    report.Bytes(100, 100);
    report.Waiting();
    report.Bytes(100, 100);  // after a wait the bytes are told again
    report.Finished(true);
    report.Finished(false);
    EXPECT_EQ(sink->events,
              (std::vector<std::string>{"100/100", "wait", "100/100", "ok", "failed"}));
}

TEST(ProgressReport, WithoutASinkNothingHappens) {
    CProgressReport report;
    EXPECT_FALSE(report.HasSink());
    report.Bytes(1, 2);
    report.Waiting();
    report.Finished(true);
}

}  // namespace
