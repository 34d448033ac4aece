/*
 * Runs the simulator and the window as child processes and turns the JSON each scan prints into
 * benchmark figures. Every scan gets a fresh simulator, and a sampling thread notes when that was
 * last busy. The window reports its end on the same monotonic clock, so the two moments can be
 * subtracted across processes. The responsiveness figures need one scan without clicks and one
 * with them, while the tail figure is a median over repeated scans without clicks. A failed scan
 * puts its reason in `error` and ends the call before any figure is added.
 */
#include "bench/fleet_harness.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// Nanoseconds all threads of `pid` have run so far.
long long RunTimeNs(pid_t pid) {
    // The first number in schedstat is the thread's time on a CPU in nanoseconds. A thread that
    // has ended drops out of the sum, so the total can fall between two calls. A process that is
    // gone gives 0, because the error code turns a missing directory into an empty loop.
    long long total = 0;
    std::error_code ignored;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, ignored)) {
        long long ns = 0;
        std::ifstream(task.path() / "schedstat") >> ns;
        total += ns;
    }
    return total;
}

// Samples a process's run time every millisecond on its own thread and keeps the last moment
// it ran for more than a fifth of the interval (sending), ignoring its idle wake-ups.
class CBusyWatch {
public:
    explicit CBusyWatch(pid_t pid) : m_thread([this, pid] { Watch(pid); }) {}
    // The flag ends the loop within about one sample; the join is needed because destroying a
    // running std::thread terminates the program.
    ~CBusyWatch() {
        m_stop = true;
        m_thread.join();
    }
    // Nanoseconds on the steady clock, or 0 when no sample was busy.
    long long LastBusyNs() const { return m_lastBusy.load(); }

private:
    void Watch(pid_t pid) {
        // The baseline keeps run time from before the watch out of the first sample.
        long long previous = RunTimeNs(pid);
        auto previousAt = Clock::now();
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const long long now = RunTimeNs(pid);
            const auto at = Clock::now();
            // Measured instead of taken as 1 ms, since a sleep can last longer than asked.
            const auto interval =
                std::chrono::duration_cast<std::chrono::nanoseconds>(at - previousAt).count();
            // Over an interval of 1,100,000 ns the threads together must run for more than 220,000
            // ns: 300,000 counts as busy, 50,000 does not. A negative difference never counts.
            if ((now - previous) * 5 > interval)
                m_lastBusy =
                    std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch())
                        .count();
            previous = now;
            previousAt = at;
        }
    }

    // Atomic because the sampling thread and the owner both use these two.
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_lastBusy{0};
    // Declared last so that both atomics are initialised before the thread starts to use them.
    std::thread m_thread;
};

std::string Fixed(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

}  // namespace

CFleetHarness::CFleetHarness(std::string devsimPath, std::string fleetPath)
    : m_devsim(std::move(devsimPath)), m_fleet(std::move(fleetPath)) {}

bool CFleetHarness::RunScan(int devices, const char* clicks, Scan* scan, std::string* error) {
    CChildProcess devsim;
    if (!devsim.Start({m_devsim, "--generate", std::to_string(devices), "--port", "0", "--duration",
                       "600"})) {
        *error = "cannot start " + m_devsim;
        return false;
    }
    const auto ready = devsim.WaitForLine("ready port=", std::chrono::seconds(60));
    if (!ready) {
        *error = "the simulator did not report ready";
        return false;
    }
    const std::string port = ready->substr(ready->find('=') + 1);
    ProcessResult result;
    long long lastReplyNs = 0;
    {
        // Settle first, so start-up work is not taken for sending.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The window process inherits this, so it needs no display. It is set before the watch
        // thread starts, and stays set in this process.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Lives through the window's whole run, so sending at any point of the scan is seen; the
        // value is read before the block's end joins the thread.
        CBusyWatch watch(static_cast<pid_t>(devsim.Process()));
        result = RunProcess({m_fleet, "--scan", port, "--clicks", clicks}, "",
                            std::chrono::seconds(300));
        lastReplyNs = watch.LastBusyNs();
    }
    // Comes before the exit code is checked, so the simulator is stopped after a failed scan too.
    devsim.Stop();
    if (result.exitCode != 0) {
        *error = "bench_fleet --scan failed: " + result.err;
        return false;
    }
    const auto json = nlohmann::json::parse(result.out);
    scan->rows = json.at("rows").get<int>();
    scan->longestBlockMs = json.at("longest_block_ms").get<double>();
    scan->longestBlockCpuMs = json.at("longest_block_cpu_ms").get<double>();
    scan->longestClickBlockMs = json.at("longest_click_block_ms").get<double>();
    scan->clicks = json.at("clicks").get<int>();
    scan->slowestClickMs = json.at("slowest_click_ms").get<double>();
    // A last reply at 10.0 s and an end at 11.2 s give 0.2 s: the scan's wait for one quiet second
    // is taken off.
    scan->tailSeconds =
        static_cast<double>(json.at("ended_ns").get<long long>() - lastReplyNs) / 1e9 - 1.0;
    return true;
}

bool CFleetHarness::RunResponsiveness(int devices, std::vector<BenchFigure>* figures,
                                      std::string* error) {
    Scan quiet;
    Scan clicked;
    // The second scan starts only when the first succeeded, so `error` keeps the first reason.
    if (!RunScan(devices, "none", &quiet, error) || !RunScan(devices, "posted", &clicked, error))
        return false;
    const std::string count = std::to_string(devices);
    // Taken from the scan without clicks, so no sort asked for by a click is part of this block.
    figures->push_back({"scan " + count + " devices, window: longest event-loop block",
                        quiet.longestBlockMs, "ms",
                        "a 1 ms timer on the UI thread, no input (target <= 50); the UI "
                        "thread's own work in one block at most " +
                            Fixed(quiet.longestBlockCpuMs, 1) +
                            " ms (the rest is other "
                            "processes on the shared cores); " +
                            std::to_string(quiet.rows) + " of " + count + " devices listed"});
    figures->push_back({"scan " + count + " devices, window: slowest answer to a heading click",
                        clicked.slowestClickMs, "ms",
                        std::to_string(clicked.clicks) +
                            " clicks posted every 250 ms while the list filled, " +
                            "each answered by a sort; longest block without a click " +
                            Fixed(clicked.longestBlockMs, 1) + " ms, with one " +
                            Fixed(clicked.longestClickBlockMs, 1) + " ms; " +
                            std::to_string(clicked.rows) + " of " + count + " devices listed"});
    return true;
}

// `rounds` must be at least 1, since the median and the range read from a list that must not be
// empty.
bool CFleetHarness::RunTail(int devices, int rounds, std::vector<BenchFigure>* figures,
                            std::string* error) {
    std::vector<double> tails;
    // Starts at the full count, so it drops only when a scan lists fewer devices.
    int fewestRows = devices;
    for (int round = 0; round < rounds; ++round) {
        Scan scan;
        if (!RunScan(devices, "none", &scan, error)) return false;
        tails.push_back(scan.tailSeconds);
        fewestRows = std::min(fewestRows, scan.rows);
    }
    // Sorting serves the range as well as the median: the ends are the fastest and slowest round,
    // and an even count takes the upper middle.
    std::sort(tails.begin(), tails.end());
    figures->push_back({"scan " + std::to_string(devices) +
                            " devices, window: last reply to the scan's end, less the quiet second",
                        tails[tails.size() / 2], "s",
                        "median of " + std::to_string(rounds) + " (range " +
                            Fixed(tails.front(), 3) + " to " + Fixed(tails.back(), 3) +
                            "); target <= 0.3; fewest listed " + std::to_string(fewestRows)});
    return true;
}
