#pragma once
// The listening part of a scan: hands the replies that a CReplyReader takes off the socket to
// the list, in arrival order and in batches, and waits until the list has taken each batch. The
// scan ends one second after the later of the last datagram's arrival and the end of the last
// hand-over (the list may hold a hand-over for minutes while it shows a box; replies that arrive
// meanwhile are kept and listed afterwards), or at a bound of CScanLimits.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "discovery/model/device_list_sink.h"
#include "discovery/model/device_origin.h"
#include "discovery/scan/reply_reader.h"

class CReplyCollector {
public:
    enum class End { Quiet, ListClosed, TimeLimit, RecordLimit };

    // Records handed to the list in one call at most, so that a window stays responsive.
    static constexpr size_t kHandOverMax = 1024;

    static constexpr std::chrono::milliseconds kQuietTime{1000};

    // `quietTime` other than the scan's second only for harnesses that must run fast.
    CReplyCollector(CReplyReader& reader, CDeviceListSink& list,
                    std::chrono::milliseconds quietTime = kQuietTime);

    // Tells where a reply came from; with one set, every hand-over carries the origins
    // (AddDevicesFrom).
    using OriginHook =
        std::function<DeviceOrigin(const platform::ReceivedDatagram&, const CDeviceInfo&)>;
    void SetOriginHook(OriginHook hook) { m_originOf = std::move(hook); }
    // Replies from a sender this hook refuses are not listed; none: every reply is.
    using SenderCheck = std::function<bool(uint32_t sender)>;
    void SetSenderCheck(SenderCheck check) { m_accepts = std::move(check); }

    // Listens until the scan ends; a stopped reader ends it as a quiet second would.
    End Run();
    // Hands what the reader holds now to the list in one batch at most, without waiting (for the
    // time while requests still go out); the End when the scan must stop.
    std::optional<End> HandOverReady();
    size_t RecordsHandedOver() const { return m_handedOver; }

private:
    using Clock = CReplyReader::Clock;
    struct Batch {
        std::vector<std::unique_ptr<CDeviceInfo>> records;
        std::vector<DeviceOrigin> origins;  // beside the records, with an origin hook only
    };
    // Turns the replies of `block` into records; false when the record bound was reached.
    bool Collect(const CReplyReader::Block& block, Batch* batch);
    // Hands `block` and whatever else is ready now over as one batch; the End when the scan must
    // stop. `lastArrival` is set to the latest arrival handed over, `handedOver` when the list
    // took records.
    std::optional<End> HandOver(std::unique_ptr<CReplyReader::Block> block,
                                Clock::time_point* lastArrival, bool* handedOver);

    CReplyReader& m_reader;
    CDeviceListSink& m_list;
    std::chrono::milliseconds m_quietTime;
    OriginHook m_originOf;
    SenderCheck m_accepts;
    size_t m_handedOver = 0;
};
