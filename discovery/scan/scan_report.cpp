#include "discovery/scan/scan_report.h"

#include <mutex>

namespace {

struct Shared {
    std::mutex mutex;
    ScanReport last;
};

Shared& TheShared() {
    static auto* shared = new Shared;  // never destroyed: a scan thread may write it at exit
    return *shared;
}

}  // namespace

ScanReport ScanReport::Last() {
    std::lock_guard lock(TheShared().mutex);
    return TheShared().last;
}

void ScanReport::SetLast(const ScanReport& report) {
    std::lock_guard lock(TheShared().mutex);
    TheShared().last = report;
}

const char* ScanReport::NothingFoundHint() {
    return "No device answered. Check that a network interface is up and connected to the "
           "devices, and that no firewall blocks replies to UDP port 1532.";
}

std::string ScanReport::LimitNote() const {
    return limit.empty() ? std::string() : limit + "; the list may be incomplete";
}
