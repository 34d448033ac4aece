/*
 * Runs one firmware image out to a set of devices and ends with a table and an exit status. The
 * image is read and the scan done before anything else, and each check that can refuse the run
 * stands before the first job is built, so a refusal leaves every device untouched. The selection
 * then sets the order of everything after it: jobs, MAC texts and outcomes follow its entries,
 * leaving out those without a device.
 */
#include "cli/transfer/firmware_fleet.h"

#include <memory>
#include <mutex>

#include "cli/console/console_board.h"
#include "cli/console/console_fleet_events.h"
#include "cli/scan/scan_runner.h"
#include "cli/transfer/fleet_report.h"
#include "transfer/fleet/fleet_jobs.h"
#include "transfer/fleet/fleet_plan.h"
#include "transfer/fleet/fleet_selection.h"

namespace {

// The devices that would get the image, in the run's order; 0 when every one was found.
int DryRun(const CFleetSelection& selection, bool json, std::ostream& out) {
    // An entry without a device still gets its row, and one such entry is enough to turn the
    // status to 1.
    CFleetReport report;
    bool allFound = true;
    for (const CFleetSelection::Entry& entry : selection.Entries()) {
        allFound = allFound && entry.device.has_value();
        report.Add({entry.mac, entry.address,
                    entry.device ? "would get the image (dry run)" : CFleetPlan::kNotFound});
    }
    if (json)
        report.PrintJson(out);
    else
        report.Print(out);
    return allFound ? 0 : 1;
}

}  // namespace

int CFirmwareFleet::Run(const FirmwareFleetRequest& request, std::ostream& out, std::ostream& err) {
    std::vector<std::string> fileLines;
    std::shared_ptr<const std::vector<uint8_t>> image;
    std::string error;
    // Read before the scan, so an unreadable file ends the run without waiting for replies.
    if (!CFleetPlan::ReadFirmware(request.path, &fileLines, &image, &error)) {
        err << kPrefix << error << "\n";
        return 1;
    }
    CDeviceTable table;
    CReplyLog replies;
    if (!RunBlockingScan(nullptr, table, &error, &replies)) {
        err << kPrefix << "scan failed: " << error << "\n";
        return 1;
    }
    CFleetSelection selection;
    const bool chosen = request.version ? selection.ByVersion(*request.version, table, replies)
                                        : selection.ByTargets(request.targets, table, replies);
    if (!chosen) {
        for (const std::string& line : selection.Conflicts()) err << "  " << line << "\n";
        err << kPrefix << "refused: " << selection.Refused()
            << " names more than one device (replies listed above); nothing was sent\n";
        return 2;
    }
    if (selection.Entries().empty()) {
        err << kPrefix << "no device with a version matching '" << *request.version
            << "' answered\n";
        return 1;
    }

    // Entries without a device pass here, since they get no job later. The loop names each device
    // of the wrong kind before it returns: with two among five, two lines and one closing line
    // appear, and the other three get nothing either.
    if (!request.force) {
        size_t refused = 0;
        for (const CFleetSelection::Entry& entry : selection.Entries()) {
            if (!entry.device || entry.device->TakesTransfers()) continue;
            err << kPrefix << entry.mac << kWrongKind << "\n";
            ++refused;
        }
        if (refused > 0) {
            err << kPrefix << "nothing was sent; --force sends it anyway\n";
            return 2;
        }
    }

    // Placed after the checks above, so a dry run is refused for the same reasons as a real one.
    if (request.dryRun) return DryRun(selection, request.json, out);

    // With JSON on standard output, the log goes to standard error.
    std::ostream& logOut = request.json ? err : out;
    auto board = std::make_shared<CConsoleBoard>(logOut, request.progress);
    for (const std::string& line : fileLines) board->WriteLine(line);
    // Filled in step, so macs[i] belongs to jobs[i].
    std::vector<TransferJob> jobs;
    std::vector<std::string> macs;
    for (const CFleetSelection::Entry& entry : selection.Entries()) {
        if (!entry.device) continue;
        jobs.push_back(CFleetPlan::FirmwareJob(*entry.device, request.path, image));
        macs.push_back(entry.device->GetMacText());
    }
    CConsoleFleetEvents events(board, macs);
    const std::vector<CFleetJobs::Outcome> outcomes =
        CFleetJobs::Run(std::move(jobs), events, request.jobs);
    events.End();

    CFleetReport report;
    // Counts the outcomes used so far and moves only for an entry with a device. With A found, B
    // missing and C found, A takes outcomes[0], B keeps the not-found text and C takes
    // outcomes[1].
    size_t next = 0;
    int failed = 0;
    for (const CFleetSelection::Entry& entry : selection.Entries()) {
        CFleetReport::Row row{entry.mac, entry.address, CFleetPlan::kNotFound};
        if (entry.device) {
            const CFleetJobs::Outcome& outcome = outcomes[next++];
            row.result = outcome.ResultText(CFleetPlan::kUploaded);
            if (outcome.lastStatus) row.lastStatus = std::to_string(*outcome.lastStatus);
        }
        // The comparison adds 1 for any text but the success text, so a device that was not found
        // counts as failed too.
        failed += row.result != CFleetPlan::kUploaded;
        report.Add(row);
    }
    if (request.json)
        report.PrintJson(out);
    else
        report.Print(out);
    if (failed == 0) return 0;
    err << kPrefix << failed << " of " << selection.Entries().size()
        << (selection.Entries().size() == 1 ? " device" : " devices")
        << " did not report success\n";
    return 1;
}
