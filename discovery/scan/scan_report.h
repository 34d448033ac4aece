#pragma once
// What the last scan can tell beyond its list: the interfaces its request left by, how many
// rounds it sent, how many replies it lost to a full receive buffer, whether a bound cut it, and
// the unicast sweep of the subnets that followed lost replies. The scan thread writes it before
// its closing ScanEnded; the front ends read it after that.
#include <cstdint>
#include <string>
#include <vector>

struct ScanReport {
    std::vector<std::string> interfaces;  // empty: one send by the routes (an override address)
    int rounds = 0;
    uint32_t lostReplies = 0;
    bool lostRepliesKnown = true;  // false where the system keeps no drop count (Windows)
    bool rangeSearch = false;
    bool swept = false;                 // a sweep of the subnets asked for the lost replies
    uint64_t sweepAsked = 0;            // the addresses it asked
    uint32_t sweepFound = 0;            // the devices first heard in it
    std::vector<std::string> notSwept;  // subnets too large to sweep: "lo 127.0.0.0/8"
    // Which bound of CScanLimits ended the scan early (CDiscoveryScan::LastLimit), or empty.
    std::string limit;

    // The process-wide report of the last scan (a copy; safe on any thread).
    static ScanReport Last();
    static void SetLast(const ScanReport& report);
    // The hint for a scan that listed nothing: why that may be, naming the UDP ports in use
    // (they differ from the devices' default under --port and --local-port). `devicePort` is
    // where requests go; `localPort` where replies come back, 0 for any free one.
    static std::string NothingFoundHint(uint16_t devicePort, uint16_t localPort);
    // The same for the endpoints in force in this process.
    static std::string NothingFoundHint();
    // What both front ends say when a bound cut the list ("scan stopped after 262144 replies;
    // the list may be incomplete"), or empty when none did.
    std::string LimitNote() const;
};
