/*
 * Keeps both scan bounds as process-wide atomics that start at the header's constants, so threads
 * can read them without a lock.
 */
#include "discovery/scan/scan_limits.h"

#include <atomic>

namespace {
std::atomic<long long> g_listeningMs{CScanLimits::kListeningTimeMax.count()};
std::atomic<size_t> g_recordsMax{CScanLimits::kRecordsMax};
}  // namespace

std::chrono::milliseconds CScanLimits::ListeningTimeMax() {
    return std::chrono::milliseconds(g_listeningMs.load());
}

size_t CScanLimits::RecordsMax() { return g_recordsMax.load(); }

// Two separate stores: a reader between them sees the new time with the old record bound.
void CScanLimits::SetForTesting(std::chrono::milliseconds listeningTime, size_t records) {
    g_listeningMs = listeningTime.count();
    g_recordsMax = records;
}

void CScanLimits::Restore() { SetForTesting(kListeningTimeMax, kRecordsMax); }
