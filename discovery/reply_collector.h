#pragma once
// The listening part of a scan: hands the replies that a CReplyReader takes off the socket to
// the list, in arrival order and in batches, and waits until the list has taken each batch. The
// scan ends one second after the later of the last datagram's arrival and the end of the last
// hand-over (the list may hold a hand-over for minutes while it shows a box; replies that arrive
// meanwhile are kept and listed afterwards), or at a bound of CScanLimits.
#include <chrono>
#include <cstddef>

#include "discovery/device_list_sink.h"
#include "discovery/reply_reader.h"

class CReplyCollector {
public:
    enum class End { Quiet, ListClosed, TimeLimit, RecordLimit };

    // Records handed to the list in one call at most, so that a window stays responsive.
    static constexpr size_t kHandOverMax = 1024;

    static constexpr std::chrono::milliseconds kQuietTime{1000};

    // `quietTime` other than the scan's second only for harnesses that must run fast.
    CReplyCollector(CReplyReader& reader, CDeviceListSink& list,
                    std::chrono::milliseconds quietTime = kQuietTime);

    // Listens until the scan ends; a stopped reader ends it as a quiet second would.
    End Run();
    size_t RecordsHandedOver() const { return m_handedOver; }

private:
    using Clock = CReplyReader::Clock;
    // Turns the replies of `block` into records; false when the record bound was reached.
    bool Collect(const CReplyReader::Block& block,
                 std::vector<std::unique_ptr<CDeviceInfo>>* batch);

    CReplyReader& m_reader;
    CDeviceListSink& m_list;
    std::chrono::milliseconds m_quietTime;
    size_t m_handedOver = 0;
};
