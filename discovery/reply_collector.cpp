/*
 * Waits for one block of datagrams, drains what else is ready, turns the replies into records and
 * gives them to the list as one batch, over and over. Two measures end the loop: quietEnd, which
 * arrivals and hand-overs push back, and listened, which grows only while waiting in Next. The
 * record count lives in the collector, so its bound spans repeated calls of Run.
 */
#include "discovery/reply_collector.h"

#include <algorithm>

#include "discovery/scan_limits.h"
#include "discovery/wire_format.h"

CReplyCollector::CReplyCollector(CReplyReader& reader, CDeviceListSink& list,
                                 std::chrono::milliseconds quietTime)
    : m_reader(reader), m_list(list), m_quietTime(quietTime) {}

bool CReplyCollector::Collect(const CReplyReader::Block& block,
                              std::vector<std::unique_ptr<CDeviceInfo>>* batch) {
    const size_t recordsMax = CScanLimits::RecordsMax();
    for (int i = 0; i < block.count; ++i) {
        const platform::ReceivedDatagram& datagram = block.received[i];
        // Must come before the cast to size_t, or the error value would be taken for a length.
        if (datagram.length == platform::kSocketError) continue;  // also an over-long one
        const auto length = static_cast<size_t>(datagram.length);
        if (!IsReply(block.Datagram(i), length)) continue;
        // The batch counts as well, because m_handedOver grows only at the hand-over. With a bound
        // of 3, the third reply is still stored and a fourth returns false.
        if (m_handedOver + batch->size() >= recordsMax) return false;
        batch->push_back(
            std::make_unique<CDeviceInfo>(datagram.from.address, block.Datagram(i), length));
    }
    return true;
}

CReplyCollector::End CReplyCollector::Run() {
    const Clock::duration listeningMax = CScanLimits::ListeningTimeMax();
    Clock::duration listened{};  // time spent waiting for datagrams, hand-overs left out
    Clock::time_point quietEnd = Clock::now() + m_quietTime;
    for (;;) {
        const Clock::time_point waitStart = Clock::now();
        // With 500 ms of listening time left and the quiet end 1000 ms away, the wait lasts 500 ms
        // at most.
        const Clock::time_point deadline =
            std::min(quietEnd, waitStart + (listeningMax - listened));
        std::unique_ptr<CReplyReader::Block> block = m_reader.Next(deadline);
        listened += Clock::now() - waitStart;
        if (!block) return listened >= listeningMax ? End::TimeLimit : End::Quiet;

        // Everything waiting now goes over in one hand-over, up to its bound.
        std::vector<std::unique_ptr<CDeviceInfo>> batch;
        Clock::time_point lastArrival = block->arrived;
        bool withinRecords = Collect(*block, &batch);
        m_reader.Recycle(std::move(block));
        // TryNext stands last so that no block is taken once another condition has ended the loop.
        while (withinRecords && batch.size() < kHandOverMax && (block = m_reader.TryNext())) {
            lastArrival = std::max(lastArrival, block->arrived);
            withinRecords = Collect(*block, &batch);
            m_reader.Recycle(std::move(block));
        }
        // Every datagram restarts the quiet second, a reply or not.
        quietEnd = std::max(quietEnd, lastArrival + m_quietTime);
        if (!batch.empty()) {
            m_handedOver += batch.size();
            if (!m_list.AddDevices(std::move(batch))) return End::ListClosed;
            quietEnd = Clock::now() + m_quietTime;  // counted from the end of the hand-over
        }
        // Checked after the hand-over, so the records gathered below the bound still reach the
        // list.
        if (!withinRecords) return End::RecordLimit;
        if (listened >= listeningMax) return End::TimeLimit;
    }
}
