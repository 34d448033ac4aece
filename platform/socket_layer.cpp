/*
 * Counts start-ups in one process-wide atomic, which a clean-up must lower before it may succeed;
 * a set fail flag returns 0 before the count is touched.
 */
#include "platform/socket_layer.h"

#include <atomic>

#ifdef _WIN32
#include <winsock2.h>
#endif

namespace platform {
namespace {
std::atomic<int> g_active{0};
std::atomic<bool> g_failStartup{false};
std::atomic<bool> g_failCleanup{false};
}  // namespace

int CSocketLayer::Startup() {
    if (g_failStartup.load()) return 0;
#ifdef _WIN32
    WSADATA data{};
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return 0;
    // WSAStartup has succeeded by now, so refusing the version needs its own WSACleanup.
    if (LOBYTE(data.wVersion) != 1 || HIBYTE(data.wVersion) != 1) {
        WSACleanup();
        return 0;
    }
#endif
    ++g_active;
    return 1;
}

int CSocketLayer::Cleanup() {
    if (g_failCleanup.load()) return 0;
    int current = g_active.load();
    // A failed exchange reloads current: when two callers race for a count of 1, one gets it and
    // the other sees 0.
    while (current > 0 && !g_active.compare_exchange_weak(current, current - 1)) {
    }
    if (current <= 0) return 0;
#ifdef _WIN32
    if (WSACleanup() != 0) return 0;
#endif
    return 1;
}

int CSocketLayer::ActiveCount() { return g_active.load(); }

void CSocketLayer::SetFailStartup(bool fail) { g_failStartup = fail; }
void CSocketLayer::SetFailCleanup(bool fail) { g_failCleanup = fail; }

}  // namespace platform
