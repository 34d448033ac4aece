#include "cli/scan/scan_runner.h"

#include <memory>

#include "cli/scan/table_sink.h"
#include "discovery/scan/discovery_scan.h"

bool RunBlockingScan(const NetConfigBlock* block, CDeviceTable& table, std::string* error,
                     CReplyLog* replies) {
    static CDiscoveryScan scan;  // one for the process: its constructor resets the busy flag
    auto sink = std::make_shared<CTableSink>(table, replies);
    scan.Start(sink, block);
    if (!sink->Accepted()) {
        *error = "another scan is running";
        return false;
    }
    // The scan ends by itself one quiet second after the last datagram.
    sink->WaitUntilEnded();
    const std::string failure = CDiscoveryScan::LastFailure();
    if (!failure.empty()) {
        *error = failure;
        return false;
    }
    return true;
}
