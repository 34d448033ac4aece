/*
 * Runs one blocking scan and decides whether a progress line goes with it. Both paths end in the
 * same CBlockingScan call and hand back its result.
 */
#include "cli/scan/scan_runner.h"

#include <functional>

#include "cli/scan/scan_progress_line.h"
#include "discovery/scan/blocking_scan.h"
#include "discovery/scan/scan_progress.h"
#include "discovery/scan/scan_reach.h"
#include "platform/standard_error.h"

bool RunBlockingScan(const NetConfigBlock* block, CDeviceTable& table, std::string* error,
                     CReplyLog* replies, std::ostream* progress) {
    const CScanReach reach = CScanReach::Current();
    // The line needs a terminal, a plain scan and at least one range.
    if (progress == nullptr || block != nullptr || reach.ranges.empty())
        return CBlockingScan::Run(block, table, error, replies);
    // A range search on a terminal shows how far it has come while it runs.
    CScanProgressLine line(progress, reach.rate, platform::CStandardError::Columns);
    // The callback holds a reference to the line, which therefore has to outlive this call.
    const bool scanned = CBlockingScan::Run(block, table, error, replies, {},
                                            [&line] { line.Draw(CScanProgress::Current()); });
    // Erased after a failed scan too, before the caller prints its error.
    line.Clear();
    return scanned;
}
