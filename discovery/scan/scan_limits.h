#pragma once
// Bounds of one scan beyond its quiet second, so that a network that never falls silent (a
// datagram every 0.9 s) or never runs out of new devices cannot keep a scan running or growing
// for ever. Both lie far above what a real network needs: 65,536 devices answer in seconds.
#include <chrono>
#include <cstddef>

class CScanLimits {
public:
    // Time a scan listens for replies at most; the time the list spends taking them (a box
    // that waits for the user) does not count.
    static constexpr std::chrono::milliseconds kListeningTimeMax{std::chrono::minutes(5)};
    // Records a scan hands to its list at most (four for each of 65,536 devices).
    static constexpr size_t kRecordsMax = 262144;

    static std::chrono::milliseconds ListeningTimeMax();
    static size_t RecordsMax();

    // Test seam: replaces both bounds for every later scan of the process.
    static void SetForTesting(std::chrono::milliseconds listeningTime, size_t records);
    static void Restore();
};
