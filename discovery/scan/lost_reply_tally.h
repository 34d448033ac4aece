#pragma once
// Counts the replies a scan lost to a full receive buffer, over the rounds of one scan. The
// kernel's drop count says how many datagrams of a round were lost, not whose; a device lost in
// one round may answer in the next. The replies still missing after the last round are estimated
// as the first round's drops less the devices first heard of in a later round, and never more
// than the drops of any round (every device answers each round once).
#include <cstdint>
#include <unordered_set>

#include "discovery/model/device_info.h"

class CLostReplyTally {
public:
    static constexpr int kMaxRounds = 3;  // the request and at most two more

    CLostReplyTally() = default;
    ~CLostReplyTally() = default;

    // Notes a listed device (its MAC) in the current round; true when it is new to the scan.
    bool NoteDevice(const CDeviceInfo& device);
    // Ends a round with the socket's drop count, which keeps growing over the rounds. True when
    // another round should go out: this one lost replies and rounds remain.
    bool EndRound(uint32_t dropCountNow);
    // Takes the drop count after a sweep between rounds, so that the next round counts only its
    // own drops; the sweep is no round.
    void SkipDrops(uint32_t dropCountNow) { m_dropCountBefore = dropCountNow; }

    int Rounds() const { return m_rounds; }
    // The replies still missing by the estimate above.
    uint32_t Lost() const;

private:
    std::unordered_set<uint64_t> m_seen;
    int m_rounds = 0;
    uint32_t m_dropCountBefore = 0;
    uint32_t m_firstRoundDrops = 0;
    uint32_t m_fewestDrops = 0;
    uint32_t m_newAfterFirst = 0;
};
