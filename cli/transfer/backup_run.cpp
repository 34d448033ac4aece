#include "cli/transfer/backup_run.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "cli/console/column_table.h"
#include "cli/console/console_board.h"
#include "cli/console/terminal_text.h"
#include "cli/console/writable_target.h"
#include "cli/scan/scan_runner.h"
#include "cli/transfer/fleet_jobs.h"
#include "cli/transfer/fleet_selection.h"
#include "platform/utc_time.h"

namespace {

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
    std::string name = macText;
    std::replace(name.begin(), name.end(), ':', '-');  // ':' is no file name character on Windows
    std::tm day{};
    char date[16] = "0000-00-00";
    if (platform::ToUtc(when, &day)) std::strftime(date, sizeof date, "%Y-%m-%d", &day);
    return name + "_" + date + ".cfg";
}

int CBackupRun::Run(const BackupRequest& request, std::ostream& out, std::ostream& err) {
    std::string error;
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
    if (!selection.ByTargets(targets, table, replies)) {
        for (const std::string& line : selection.Conflicts()) err << "  " << line << "\n";
        err << kPrefix << "refused: " << selection.Refused()
            << " names more than one device (replies listed above); nothing was saved\n";
        return 2;
    }

    const std::time_t now = std::time(nullptr);
    std::vector<Row> rows;
    std::vector<TransferJob> jobs;
    for (const CFleetSelection::Entry& entry : selection.Entries()) {
        Row row{entry.mac, entry.address, "", "not found"};
        if (entry.device) {
            row.file = (std::filesystem::path(request.folder) / FileName(entry.mac, now)).string();
            TransferJob job;
            job.m_device = entry.device;
            job.m_strPath = row.file;
            job.m_nMode = TRANSFER_CONFIG_DOWNLOAD;
            jobs.push_back(std::move(job));
        }
        rows.push_back(row);
    }
    std::ostream& logOut = request.json ? err : out;
    auto board = std::make_shared<CConsoleBoard>(logOut, request.progress);
    const auto outcomes = CFleetJobs::Run(std::move(jobs), board, request.jobs);
    size_t next = 0;
    size_t failed = 0;
    for (Row& row : rows) {
        if (!row.file.empty()) {
            const CFleetJobs::Outcome& outcome = outcomes[next++];
            row.result = outcome.succeeded
                             ? "saved"
                             : "failed" + (outcome.failure.empty() ? "" : ": " + outcome.failure);
            if (!outcome.succeeded) row.file.clear();  // a failed save leaves no file
        }
        failed += row.result != "saved";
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
