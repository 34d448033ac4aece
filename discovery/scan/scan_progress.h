#pragma once
// How far the running range search has come, for a front end that shows it while it waits:
// the addresses to ask in this round, how many were asked, how many have answered. Written by
// the scan thread, read from any thread; a broadcast scan leaves it at zero.
#include <atomic>
#include <cstdint>

class CScanProgress {
public:
    struct Snapshot {
        uint64_t total = 0;  // addresses to ask in the current round
        uint64_t asked = 0;
        uint64_t answered = 0;  // addresses that have answered in the whole search
    };

    // A round of a range search starts with `total` addresses to ask.
    static void StartRound(uint64_t total);
    static void NoteAsked(uint64_t asked);
    static void NoteAnswered(uint64_t answered);
    // Back to nothing, before a scan starts.
    static void Reset();
    static Snapshot Current();

private:
    static std::atomic<uint64_t> s_total;
    static std::atomic<uint64_t> s_asked;
    static std::atomic<uint64_t> s_answered;
};
