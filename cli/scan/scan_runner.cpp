#include "cli/scan/scan_runner.h"

#include <memory>

#include "cli/scan/port_hint.h"
#include "cli/scan/scan_progress_line.h"
#include "cli/scan/table_sink.h"
#include "discovery/scan/discovery_scan.h"
#include "discovery/scan/scan_progress.h"
#include "discovery/scan/scan_reach.h"
#include "platform/endpoints.h"
#include "platform/standard_error.h"

bool RunBlockingScan(const NetConfigBlock* block, CDeviceTable& table, std::string* error,
                     CReplyLog* replies, std::ostream* progress) {
    static CDiscoveryScan scan;  // one for the process: its constructor resets the busy flag
    auto sink = std::make_shared<CTableSink>(table, replies);
    CScanProgress::Reset();
    scan.Start(sink, block);
    if (!sink->Accepted()) {
        *error = "another scan is running";
        return false;
    }
    // The scan ends by itself one quiet second after the last datagram.
    const CScanReach reach = CScanReach::Current();
    if (progress != nullptr && block == nullptr && !reach.ranges.empty()) {
        CScanProgressLine line(progress, reach.rate, platform::CStandardError::Columns);
        while (!sink->WaitUntilEndedFor(std::chrono::milliseconds(200)))
            line.Draw(CScanProgress::Current());
        line.Clear();
    }
    sink->WaitUntilEnded();
    const std::string failure = CDiscoveryScan::LastFailure();
    if (!failure.empty()) {
        *error = failure;
        const std::string hint = CPortHint::ForHeldPort(platform::g_endpoints.localPort);
        if (!hint.empty()) *error += "\n" + hint;
        return false;
    }
    return true;
}
