/*
 * Backs up a set of devices in one pass: check the folder, scan, settle the targets, download,
 * report. The selection yields one row per entry for the closing table and, for entries with a
 * device, a transfer job. The jobs run through CFleetJobs, and their outcomes are matched back to
 * the rows by position, so rows and jobs must be built in the same order. The exit status follows
 * from the result texts of the rows.
 */
#include "cli/transfer/backup_run.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "cli/console/column_table.h"
#include "cli/console/console_board.h"
#include "cli/console/console_fleet_events.h"
#include "cli/console/terminal_text.h"
#include "cli/scan/scan_runner.h"
#include "platform/writable_target.h"
#include "transfer/fleet/fleet_jobs.h"
#include "transfer/fleet/fleet_plan.h"
#include "transfer/fleet/fleet_selection.h"

namespace {

// One line of the closing table. While the run is under way, a non-empty file also marks the rows
// that have a job.
struct Row {
    std::string mac;
    std::string address;
    std::string file;  // empty when none was written
    std::string result;
};

void PrintTable(const std::vector<Row>& rows, std::ostream& out) {
    CColumnTable table({"MAC Address", "Address", "File", "Result"});
    for (const Row& row : rows)
        table.AddRow({row.mac, row.address, CTerminalText::Safe(row.file.empty() ? "-" : row.file),
                      CTerminalText::Safe(row.result)});
    table.Print(out);
}

void PrintJson(const std::vector<Row>& rows, std::ostream& out) {
    // The "-" placeholder and an empty text both become null, so a JSON reader has a single form
    // of "no value" to test for.
    auto textOrNull = [](const std::string& text) {
        return text.empty() || text == "-" ? nlohmann::ordered_json(nullptr)
                                           : nlohmann::ordered_json(text);
    };
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Row& row : rows)
        list.push_back({{"mac", textOrNull(row.mac)},
                        {"ip", textOrNull(row.address)},
                        {"file", textOrNull(row.file)},
                        {"result", row.result}});
    out << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
}

}  // namespace

std::string CBackupRun::FileName(const std::string& macText, std::time_t when) {
    return CFleetPlan::BackupFileName(macText, when);
}

int CBackupRun::Run(const BackupRequest& request, std::ostream& out, std::ostream& err) {
    std::string error;
    // Checked before the scan, so an unusable folder ends the run without network traffic.
    if (!CWritableTarget::CheckFolder(request.folder, &error)) {
        err << kPrefix << error << "\n";
        return 1;
    }
    CDeviceTable table;
    CReplyLog replies;
    if (!RunBlockingScan(nullptr, table, &error, &replies)) {
        err << kPrefix << "scan failed: " << error << "\n";
        return 1;
    }
    // A copy, since the request is const and the list may be filled from the scan below.
    std::vector<CDeviceTarget> targets = request.targets;
    if (targets.empty()) {
        for (int row = 0; row < table.RowCount(); ++row) {
            CDeviceTarget target;
            target.Parse(table.Device(row)->GetMacText(), &error);  // the list's MAC parses
            targets.push_back(target);
        }
    }
    if (targets.empty()) {
        err << kPrefix << "no device answered; nothing was saved\n";
        return 1;
    }
    CFleetSelection selection;
    // The replies are passed along with the table so that a name matching more than one device can
    // be refused. This happens before a job is created, so a refusal saves nothing for the other
    // targets either.
    if (!selection.ByTargets(targets, table, replies)) {
        for (const std::string& line : selection.Conflicts()) err << "  " << line << "\n";
        err << kPrefix << "refused: " << selection.Refused()
            << " names more than one device (replies listed above); nothing was saved\n";
        return 2;
    }

    // Taken once, so files of a run that passes midnight UTC carry the same day.
    const std::time_t now = std::time(nullptr);
    std::vector<Row> rows;
    std::vector<TransferJob> jobs;
    std::vector<std::string> macs;
    for (const CFleetSelection::Entry& entry : selection.Entries()) {
        // Starts as not found; the result is replaced later for rows that get a job.
        Row row{entry.mac, entry.address, "", CFleetPlan::kNotFound};
        if (entry.device) {
            row.file = CFleetPlan::BackupPath(request.folder, entry.mac, now);
            jobs.push_back(CFleetPlan::BackupJob(*entry.device, row.file));
            // Kept in step with jobs: the entry at an index names the device of the job at that
            // index.
            macs.push_back(entry.device->GetMacText());
        }
        rows.push_back(row);
    }
    // With JSON the log moves to the error stream, leaving only the document on the output stream.
    std::ostream& logOut = request.json ? err : out;
    auto board = std::make_shared<CConsoleBoard>(logOut, request.progress);
    CConsoleFleetEvents events(board, macs);
    const auto outcomes = CFleetJobs::Run(std::move(jobs), events, request.jobs);
    events.End();
    size_t next = 0;
    size_t failed = 0;
    for (Row& row : rows) {
        if (!row.file.empty()) {
            // The index moves on only for rows with a job. With rows A, B, C and B not found, A
            // takes outcome 0 and C takes outcome 1.
            const CFleetJobs::Outcome& outcome = outcomes[next++];
            row.result = outcome.ResultText(CFleetPlan::kSaved);
            if (!outcome.succeeded) row.file.clear();  // a failed save leaves no file
        }
        // The comparison adds 1 for a row whose result is not the saved text, so devices that were
        // not found count as failures too.
        failed += row.result != CFleetPlan::kSaved;
    }
    if (request.json)
        PrintJson(rows, out);
    else
        PrintTable(rows, out);
    if (failed == 0) return 0;
    err << kPrefix << failed << " of " << rows.size() << (rows.size() == 1 ? " device" : " devices")
        << " not saved\n";
    return 1;
}
