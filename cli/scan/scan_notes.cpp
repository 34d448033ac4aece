/*
 * Turns the counters of a finished scan into remarks on the error stream, apart from the device
 * list. The conditions are independent, so one scan can print several notes or none.
 */
#include "cli/scan/scan_notes.h"

void CScanNotes::Print(const std::string& prefix, const ScanReport& report,
                       const CDeviceTable& table, std::ostream& err) {
    if (report.swept) {
        err << prefix << "swept the subnets by unicast for lost replies: " << report.sweepAsked
            << " addresses asked, " << report.sweepFound
            << (report.sweepFound == 1 ? " more device found\n" : " more devices found\n");
    }
    for (const std::string& subnet : report.notSwept) {
        err << prefix << "subnet " << subnet << " is larger than /16: not swept for lost replies\n";
    }
    // The round count is added from two rounds up: 7 lost in 3 rounds gives "7 replies were lost
    // (the receive buffer was full) after 3 rounds".
    if (report.lostReplies > 0) {
        err << prefix << report.lostReplies << " replies were lost (the receive buffer was full)"
            << (report.rounds > 1 ? " after " + std::to_string(report.rounds) + " rounds" : "")
            << "; see README for raising net.core.rmem_max\n";
    }
    if (!report.limit.empty()) err << prefix << report.LimitNote() << "\n";
    if (table.RowCount() == 0) err << prefix << ScanReport::NothingFoundHint() << "\n";
}
