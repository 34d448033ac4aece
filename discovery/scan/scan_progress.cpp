/*
 * Publishes a range search's progress through three independent atomics, so a snapshot may mix
 * values from neighbouring moments.
 */
#include "discovery/scan/scan_progress.h"

std::atomic<uint64_t> CScanProgress::s_total{0};
std::atomic<uint64_t> CScanProgress::s_asked{0};
std::atomic<uint64_t> CScanProgress::s_answered{0};

// Clears asked before storing the total, so a smaller later round never shows old progress against
// its new total.
void CScanProgress::StartRound(uint64_t total) {
    s_asked = 0;
    s_total = total;
}

void CScanProgress::NoteAsked(uint64_t asked) { s_asked = asked; }

void CScanProgress::NoteAnswered(uint64_t answered) { s_answered = answered; }

void CScanProgress::Reset() {
    s_total = 0;
    s_asked = 0;
    s_answered = 0;
}

CScanProgress::Snapshot CScanProgress::Current() {
    Snapshot snapshot;
    snapshot.total = s_total;
    snapshot.asked = s_asked;
    snapshot.answered = s_answered;
    return snapshot;
}
