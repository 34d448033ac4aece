/*
 * Measures how many simulated devices a scan program fails to list. One simulator serves all
 * rounds of a run; each round starts the scan command as a child process, times it and counts the
 * distinct MACs in its JSON output. The kernel's UDP drop counters, read around each scan, show
 * where lost replies went. The result is a single figure with the worst loss, and the drops and
 * median time in its note.
 */
#include "bench/scan_harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// RcvbufErrors and SndbufErrors of the "Udp:" lines of /proc/net/snmp (whole namespace).
struct UdpDrops {
    long receive = 0;
    long send = 0;
};

// The file has two "Udp:" lines, names first and values second, matched by position so that the
// column order does not matter. Both counts stay 0 if the file cannot be read.
UdpDrops ReadUdpDrops() {
    std::ifstream snmp("/proc/net/snmp");
    std::string line;
    std::vector<std::string> names;
    UdpDrops drops;
    while (std::getline(snmp, line)) {
        // The colon in the prefix keeps "UdpLite:" lines out.
        if (line.rfind("Udp: ", 0) != 0) continue;
        std::istringstream fields(line.substr(5));
        std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
        if (names.empty()) {
            names = values;
            continue;
        }
        for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
            if (names[i] == "RcvbufErrors") drops.receive = std::stol(values[i]);
            if (names[i] == "SndbufErrors") drops.send = std::stol(values[i]);
        }
        break;
    }
    return drops;
}

}  // namespace

CScanHarness::CScanHarness(std::string devsimPath, std::string name, Command command)
    : m_devsim(std::move(devsimPath)), m_name(std::move(name)), m_command(std::move(command)) {}

// Needs at least one round, since the median is taken from the list of times. A failed round ends
// the run with `error` set and no figure added.
bool CScanHarness::Run(int devices, int rounds, const std::string& label,
                       std::vector<BenchFigure>* figures, std::string* error) {
    CChildProcess devsim;
    // --duration: the simulator ends by itself even if this harness dies.
    if (!devsim.Start({m_devsim, "--generate", std::to_string(devices), "--port", "0", "--duration",
                       "600"})) {
        *error = "cannot start " + m_devsim;
        return false;
    }
    const auto ready = devsim.WaitForLine("ready port=", std::chrono::seconds(30));
    if (!ready) {
        *error = "the simulator did not report ready";
        return false;
    }
    // "ready port=40000" gives "40000".
    const std::string port = ready->substr(ready->find('=') + 1);
    int worstLost = 0;
    long receiveDrops = 0;
    long sendDrops = 0;
    std::vector<double> seconds;
    for (int round = 0; round < rounds; ++round) {
        // The counters are running totals, so only the difference across the scan counts; other
        // UDP traffic in the namespace meanwhile is included.
        const UdpDrops before = ReadUdpDrops();
        const auto start = Clock::now();
        const ProcessResult scan = RunProcess(m_command(port), "", std::chrono::seconds(300));
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        const UdpDrops after = ReadUdpDrops();
        receiveDrops += after.receive - before.receive;
        sendDrops += after.send - before.send;
        if (scan.exitCode != 0) {
            *error = m_name + " failed: " + scan.err;
            return false;
        }
        // A set, so a device listed twice counts once: 990 distinct MACs from 1000 devices are 10
        // lost.
        std::set<std::string> macs;
        for (const auto& row : nlohmann::json::parse(scan.out)) {
            macs.insert(row.at("mac").get<std::string>());
        }
        worstLost = std::max(worstLost, devices - static_cast<int>(macs.size()));
    }
    const std::string sendFailures = devsim.Output();
    devsim.Stop();
    std::sort(seconds.begin(), seconds.end());
    // One row a scan: the replies lost, where they went, and how long the scan ran.
    char run[32];
    // The middle of the sorted times: index 1 of 3 rounds, and the upper of the two middle ones
    // for an even count, index 2 of 4.
    std::snprintf(run, sizeof run, "%.2f", seconds[seconds.size() / 2]);
    std::string note = "worst of " + std::to_string(rounds) + " scans; UDP receive-buffer drops " +
                       std::to_string(receiveDrops) + ", send-buffer drops " +
                       std::to_string(sendDrops) + " (all scans); run " + run +
                       " s (median, with the 1 s quiet wait)";
    if (sendFailures.find("send failed") != std::string::npos) {
        note += "; simulator reported send failures";
    }
    figures->push_back(
        {"scan " + std::to_string(devices) + " devices, " + m_name + label + ": replies lost",
         static_cast<double>(worstLost), "devices", note});
    return true;
}
