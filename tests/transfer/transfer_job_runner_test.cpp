// The runner of many jobs: each job runs once, never more than the bound at once, and up to
// the bound really at the same time.
#include "transfer/transfer_job_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts the jobs running at once; each job stays until `together` jobs run at the same time
// or a generous wait has passed, so a bound that is not honoured shows as a count above it.
class Overlap {
public:
    explicit Overlap(int together) : m_together(together) {}

    void Job() {
        std::unique_lock lock(m_mutex);
        ++m_running;
        m_most = std::max(m_most, m_running);
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(10),
                           [&] { return m_most >= m_together || m_reached; });
        m_reached = m_reached || m_most >= m_together;
        --m_running;
    }
    int Most() const { return m_most; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const int m_together;
    int m_running = 0;
    int m_most = 0;
    bool m_reached = false;
};

struct RunnerCase {
    const char* name;
    size_t count;
    int atOnce;
    int most;  // jobs seen running at once
};

class TransferJobRunnerTest : public ::testing::TestWithParam<RunnerCase> {};

TEST_P(TransferJobRunnerTest, RunsEachJobOnceWithinTheBound) {
    const RunnerCase& row = GetParam();
    std::vector<std::atomic<int>> runs(row.count);
    // With a bound of 1 nothing may overlap: wait for a second job only briefly.
    Overlap overlap(row.most > 1 ? row.most : 2);
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    CTransferJobRunner::Run(row.count, row.atOnce, [&](size_t i) {
        const int now = ++running;
        int seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        ++runs[i];
        if (row.most > 1) {
            overlap.Job();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        --running;
    });
    for (size_t i = 0; i < row.count; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
    EXPECT_EQ(peak.load(), row.most);
    if (row.most > 1) {
        EXPECT_EQ(overlap.Most(), row.most);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferJobRunnerTest,
                         ::testing::Values(RunnerCase{"none", 0, 4, 0},
                                           RunnerCase{"oneAtATime", 5, 1, 1},
                                           RunnerCase{"boundBelowCount", 5, 2, 2},
                                           RunnerCase{"boundAboveCount", 3, 8, 3},
                                           RunnerCase{"boundOfZeroIsOne", 3, 0, 1}),
                         [](const ::testing::TestParamInfo<RunnerCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(TransferJobRunnerOrder, OneAtATimeRunsInIndexOrderOnTheCallingThread) {
    std::vector<size_t> seen;
    const auto caller = std::this_thread::get_id();
    bool sameThread = true;
    CTransferJobRunner::Run(4, 1, [&](size_t i) {
        seen.push_back(i);
        sameThread = sameThread && std::this_thread::get_id() == caller;
    });
    EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2, 3}));
    EXPECT_TRUE(sameThread);
}

}  // namespace
