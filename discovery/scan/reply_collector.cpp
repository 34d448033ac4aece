/*
 * Drains blocks of datagrams from the reader, turns those that pass the reply and sender checks
 * into records and hands these to the list. Run waits for a block, HandOver merges it with what
 * else is ready, and Collect filters and builds the records. Run and HandOverReady add to one
 * record total, so replies listed while requests still go out count toward the same bound.
 */
#include "discovery/scan/reply_collector.h"

#include <algorithm>

#include "discovery/model/wire_format.h"
#include "discovery/scan/scan_limits.h"

CReplyCollector::CReplyCollector(CReplyReader& reader, CDeviceListSink& list,
                                 std::chrono::milliseconds quietTime)
    : m_reader(reader), m_list(list), m_quietTime(quietTime) {}

bool CReplyCollector::Collect(const CReplyReader::Block& block, Batch* batch) {
    const size_t recordsMax = CScanLimits::RecordsMax();
    for (int i = 0; i < block.count; ++i) {
        const platform::ReceivedDatagram& datagram = block.received[i];
        if (datagram.length == platform::kSocketError) continue;  // also an over-long one
        const auto length = static_cast<size_t>(datagram.length);
        if (!IsReply(block.Datagram(i), length)) continue;
        if (m_accepts && !m_accepts(datagram.from.address)) continue;
        // Tested before the push, so the bound itself can be reached: with 1000 allowed, 990
        // handed over and 10 in the batch, the next reply returns false.
        if (m_handedOver + batch->records.size() >= recordsMax) return false;
        batch->records.push_back(
            std::make_unique<CDeviceInfo>(datagram.from.address, block.Datagram(i), length));
        // Pushed in step with the record, so that both vectors keep matching indexes.
        if (m_originOf) batch->origins.push_back(m_originOf(datagram, *batch->records.back()));
    }
    return true;
}

std::optional<CReplyCollector::End> CReplyCollector::HandOver(
    std::unique_ptr<CReplyReader::Block> block, Clock::time_point* lastArrival, bool* handedOver) {
    // Everything waiting now goes over in one hand-over, up to its bound.
    Batch batch;
    *lastArrival = block->arrived;
    bool withinRecords = Collect(*block, &batch);
    m_reader.Recycle(std::move(block));
    // The size is tested only between blocks, so a batch can pass kHandOverMax: 1023 records plus
    // a full block of 64 make 1087.
    while (withinRecords && batch.records.size() < kHandOverMax && (block = m_reader.TryNext())) {
        *lastArrival = std::max(*lastArrival, block->arrived);
        withinRecords = Collect(*block, &batch);
        // Blocks go back before the list is called, so a slow hand-over does not hold up the
        // reading thread's supply.
        m_reader.Recycle(std::move(block));
    }
    *handedOver = !batch.records.empty();
    if (*handedOver) {
        m_handedOver += batch.records.size();
        const bool taken =
            m_originOf ? m_list.AddDevicesFrom(std::move(batch.records), std::move(batch.origins))
                       : m_list.AddDevices(std::move(batch.records));
        if (!taken) return End::ListClosed;
    }
    // Comes after the hand-over, so that the records collected up to the bound are still listed.
    if (!withinRecords) return End::RecordLimit;
    return std::nullopt;
}

std::optional<CReplyCollector::End> CReplyCollector::HandOverReady() {
    std::unique_ptr<CReplyReader::Block> block = m_reader.TryNext();
    if (!block) return std::nullopt;
    Clock::time_point lastArrival;
    bool handedOver = false;
    return HandOver(std::move(block), &lastArrival, &handedOver);
}

CReplyCollector::End CReplyCollector::Run() {
    const Clock::duration listeningMax = CScanLimits::ListeningTimeMax();
    Clock::duration listened{};  // time spent waiting for datagrams, hand-overs left out
    Clock::time_point quietEnd = Clock::now() + m_quietTime;
    for (;;) {
        const Clock::time_point waitStart = Clock::now();
        // The wait is also cut to the listening time left: with 60 s allowed and 59.7 s used, it
        // lasts 0.3 s at most.
        const Clock::time_point deadline =
            std::min(quietEnd, waitStart + (listeningMax - listened));
        std::unique_ptr<CReplyReader::Block> block = m_reader.Next(deadline);
        listened += Clock::now() - waitStart;
        if (!block) return listened >= listeningMax ? End::TimeLimit : End::Quiet;

        Clock::time_point lastArrival;
        bool handedOver = false;
        const std::optional<End> end = HandOver(std::move(block), &lastArrival, &handedOver);
        // Every datagram restarts the quiet second, a reply or not.
        quietEnd = std::max(quietEnd, lastArrival + m_quietTime);
        if (handedOver) quietEnd = Clock::now() + m_quietTime;  // from the end of the hand-over
        if (end) return *end;
        if (listened >= listeningMax) return End::TimeLimit;
    }
}
