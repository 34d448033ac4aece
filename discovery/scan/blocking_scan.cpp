/*
 * Makes a blocking call out of the scan that CDiscoveryScan runs on its own thread. The sink,
 * shared with that thread, tells whether the scan was accepted and when it has ended; only then is
 * the failure text read.
 */
#include "discovery/scan/blocking_scan.h"

#include <chrono>
#include <memory>

#include "discovery/scan/discovery_scan.h"
#include "discovery/scan/port_hint.h"
#include "discovery/scan/scan_progress.h"
#include "platform/endpoints.h"

bool CBlockingScan::Run(const NetConfigBlock* block, CDeviceTable& table, std::string* error,
                        CReplyLog* replies, const CTableSink::Warn& warn,
                        const std::function<void()>& tick) {
    static CDiscoveryScan scan;  // one for the process: its constructor resets the busy flag
    auto sink = std::make_shared<CTableSink>(table, replies, warn);
    CScanProgress::Reset();
    scan.Start(sink, block);
    // Start returns no result: when a scan is already running it leaves without calling the sink,
    // so the refusal shows only here.
    if (!sink->Accepted()) {
        *error = "another scan is running";
        return false;
    }
    // The scan ends by itself one quiet second after the last datagram.
    if (tick) {
        while (!sink->WaitUntilEndedFor(std::chrono::milliseconds(200))) tick();
    }
    sink->WaitUntilEnded();
    // Start cleared this text, so an earlier scan's failure is not reported again.
    const std::string failure = CDiscoveryScan::LastFailure();
    if (!failure.empty()) {
        *error = failure;
        const std::string hint = CPortHint::ForHeldPort(platform::g_endpoints.localPort);
        if (!hint.empty()) *error += "\n" + hint;
        return false;
    }
    return true;
}
