/*
 * Keeps the last scan's report behind a mutex, copied in and out whole so a reader never sees one
 * half written, and words the front ends' messages.
 */
#include "discovery/scan/scan_report.h"

#include <mutex>

#include "platform/endpoints.h"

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

std::string ScanReport::NothingFoundHint(uint16_t devicePort, uint16_t localPort) {
    // Port 0 means the system picks the port, so there is no number to name in the firewall
    // advice.
    const std::string replyPort =
        localPort == 0 ? std::string("this tool's port") : "UDP port " + std::to_string(localPort);
    return "No device answered. Check that a network interface is up and connected to the "
           "devices, that they listen on UDP port " +
           std::to_string(devicePort) + ", and that no firewall blocks replies to " + replyPort +
           ".";
}

std::string ScanReport::NothingFoundHint() {
    return NothingFoundHint(platform::g_endpoints.devicePort, platform::g_endpoints.localPort);
}

// An empty limit must give an empty note, or a complete list would be called incomplete.
std::string ScanReport::LimitNote() const {
    return limit.empty() ? std::string() : limit + "; the list may be incomplete";
}
