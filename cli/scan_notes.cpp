/*
 * Prints remarks on a finished scan: lost replies, and a hint for an empty table. The two are
 * independent, so both can appear.
 */
#include "cli/scan_notes.h"

void CScanNotes::Print(const std::string& prefix, const ScanReport& report,
                       const CDeviceTable& table, std::ostream& err) {
    if (report.lostReplies > 0) {
        err << prefix << report.lostReplies << " replies were lost (the receive buffer was full)"
            << (report.rounds > 1 ? " after " + std::to_string(report.rounds) + " rounds" : "")
            << "; see README for raising net.core.rmem_max\n";
    }
    if (table.RowCount() == 0) err << prefix << ScanReport::NothingFoundHint() << "\n";
}
