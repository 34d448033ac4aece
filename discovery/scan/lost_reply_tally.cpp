/*
 * Works out the losses of each round from a running drop counter and the MACs already heard, which
 * decides whether another round goes out and what counts as lost.
 */
#include "discovery/scan/lost_reply_tally.h"

#include <algorithm>

bool CLostReplyTally::NoteDevice(const CDeviceInfo& device) {
    uint8_t mac[6];
    device.GetMac(mac);
    uint64_t key = 0;
    for (uint8_t byte : mac) key = (key << 8) | byte;
    if (!m_seen.insert(key).second) return false;
    if (m_rounds > 0) ++m_newAfterFirst;
    return true;
}

bool CLostReplyTally::EndRound(uint32_t dropCountNow) {
    // A counter lower than before counts as 0 drops, not as a huge unsigned difference.
    const uint32_t drops = dropCountNow >= m_dropCountBefore ? dropCountNow - m_dropCountBefore : 0;
    m_dropCountBefore = dropCountNow;
    if (m_rounds == 0) {
        m_firstRoundDrops = drops;
        m_fewestDrops = drops;
    } else {
        m_fewestDrops = std::min(m_fewestDrops, drops);
    }
    ++m_rounds;
    return drops > 0 && m_rounds < kMaxRounds;
}

uint32_t CLostReplyTally::Lost() const {
    if (m_rounds == 0) return 0;
    // With 10 first-round drops, 4 late devices and 3 fewest drops, min(10 - 4, 3) gives 3.
    const uint32_t recovered = std::min(m_newAfterFirst, m_firstRoundDrops);
    return std::min(m_firstRoundDrops - recovered, m_fewestDrops);
}
