/*
 * Validates what a search may ask and keeps the process's reach, with the one-shot configure
 * interface, behind one mutex. A caller fills its own CScanReach and publishes it with SetCurrent.
 * TakeForScan hands each scan a copy, so later changes do not touch a scan already started.
 */
#include "discovery/scan/scan_reach.h"

#include <mutex>

#include "discovery/scan/scan_limits.h"

namespace {

struct Shared {
    std::mutex mutex;
    CScanReach reach;
    std::string configureInterface;
};

Shared& TheShared() {
    static auto* shared = new Shared;  // never destroyed: a scan thread may read it at exit
    return *shared;
}

}  // namespace

uint64_t CScanReach::AddressCount() const {
    uint64_t count = 0;
    for (const CAddressRange& range : ranges) count += range.Count();
    return count;
}

// The total is checked before the range is stored, so a refused text leaves the earlier ranges as
// they were. Exactly 65536 addresses still pass, and overlapping ranges count twice.
bool CScanReach::AddRange(const std::string& text, std::string* error) {
    CAddressRange range;
    if (!CAddressRange::Parse(text, &range, error)) return false;
    if (AddressCount() + range.Count() > kMaxAddresses) {
        *error = "the ranges hold " + std::to_string(AddressCount() + range.Count()) +
                 " addresses; at most " + std::to_string(kMaxAddresses) + " are searched at once";
        return false;
    }
    ranges.push_back(range);
    return true;
}

// Seven digits hold kMaxRate and keep the value within a 32-bit long; on failure `rate` stays
// unwritten.
bool CScanReach::ParseRate(const std::string& text, int* rate) {
    if (text.empty() || text.size() > 7) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxRate) return false;
    *rate = static_cast<int>(value);
    return true;
}

CScanReach CScanReach::Current() {
    std::lock_guard lock(TheShared().mutex);
    return TheShared().reach;
}

void CScanReach::SetCurrent(const CScanReach& reach) {
    std::lock_guard lock(TheShared().mutex);
    TheShared().reach = reach;
}

void CScanReach::SetConfigureInterface(const std::string& name) {
    std::lock_guard lock(TheShared().mutex);
    TheShared().configureInterface = name;
}

// Copying the reach and clearing the interface name under one lock gives the name to a single
// configure scan.
CScanReach CScanReach::TakeForScan(bool configure) {
    std::lock_guard lock(TheShared().mutex);
    CScanReach reach = TheShared().reach;
    if (configure) {
        reach.ranges.clear();
        if (!TheShared().configureInterface.empty()) {
            reach.interfaces = {TheShared().configureInterface};
        }
        TheShared().configureInterface.clear();
    }
    return reach;
}

bool CScanReach::FitsListeningBound(std::string* error) const {
    const auto boundMs = static_cast<uint64_t>(CScanLimits::ListeningTimeMax().count());
    // A rate below 1 counts as 1, which avoids dividing by zero. 65536 addresses at 1000 per
    // second need 65536 ms and fit five minutes; at 200 they need 327680 ms and do not.
    const uint64_t neededMs = AddressCount() * 1000 / static_cast<uint64_t>(rate > 0 ? rate : 1);
    if (neededMs <= boundMs) return true;
    *error = "asking " + std::to_string(AddressCount()) + " addresses at " + std::to_string(rate) +
             " per second takes " + std::to_string((neededMs + 999) / 1000) +
             " s, longer than a scan may listen (" + std::to_string(boundMs / 1000) +
             " s); raise --rate or ask fewer addresses";
    return false;
}
