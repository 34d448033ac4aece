#pragma once
// What the last scan can tell beyond its list: the interfaces its request left by, how many
// rounds it sent, how many replies it lost to a full receive buffer, and whether a bound cut it.
// The scan thread writes it before its closing ScanEnded; the front ends read it after that.
#include <cstdint>
#include <string>
#include <vector>

struct ScanReport {
    std::vector<std::string> interfaces;  // empty: one send by the routes (an override address)
    int rounds = 0;
    uint32_t lostReplies = 0;
    bool rangeSearch = false;
    // Which bound of CScanLimits ended the scan early (CDiscoveryScan::LastLimit), or empty.
    std::string limit;

    // The process-wide report of the last scan (a copy; safe on any thread).
    static ScanReport Last();
    static void SetLast(const ScanReport& report);
    // The hint for a scan that listed nothing: why that may be.
    static const char* NothingFoundHint();
    // What both front ends say when a bound cut the list ("scan stopped after 262144 replies;
    // the list may be incomplete"), or empty when none did.
    std::string LimitNote() const;
};
