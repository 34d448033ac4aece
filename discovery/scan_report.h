#pragma once
// What the last scan can tell beyond its list: the interfaces its request left by, how many
// rounds it sent, and how many replies it lost to a full receive buffer. The scan thread writes
// it before its closing EnableRescan; the front ends read it after that.
#include <cstdint>
#include <string>
#include <vector>

struct ScanReport {
    std::vector<std::string> interfaces;  // empty: one send by the routes (an override address)
    int rounds = 0;
    uint32_t lostReplies = 0;
    bool lostRepliesKnown = true;  // false where the system keeps no drop count (Windows)
    bool rangeSearch = false;

    // The process-wide report of the last scan (a copy; safe on any thread).
    static ScanReport Last();
    static void SetLast(const ScanReport& report);
    // The hint for a scan that listed nothing: why that may be.
    static const char* NothingFoundHint();
};
