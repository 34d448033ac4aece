#include "cli/transfer/firmware_fleet.h"

#include <memory>
#include <mutex>

#include "cli/console/console_board.h"
#include "cli/console/device_log_sink.h"
#include "cli/console/terminal_progress.h"
#include "cli/scan/scan_runner.h"
#include "cli/transfer/fleet_report.h"
#include "cli/transfer/fleet_selection.h"
#include "cli/transfer/image_reader.h"
#include "transfer/transfer_job.h"
#include "transfer/transfer_job_runner.h"
#include "transfer/transfer_log.h"

namespace {

// Reads the image once for every job. false with the reason.
bool ReadImage(const std::string& path, std::vector<std::string>* lines,
               std::shared_ptr<const std::vector<uint8_t>>* image, std::string* error) {
    if (!CImageReader::Read(path, lines, image, error)) return false;
    if ((*image)->empty()) {
        *error = "the firmware file is empty";
        return false;
    }
    return true;
}

// One device's job and what it reported.
struct Slot {
    TransferJob job;
    std::shared_ptr<CDeviceLogSink> log;
    int result = 0;
};

}  // namespace

int CFirmwareFleet::Run(const FirmwareFleetRequest& request, std::ostream& out, std::ostream& err) {
    std::vector<std::string> fileLines;
    std::shared_ptr<const std::vector<uint8_t>> image;
    std::string error;
    if (!ReadImage(request.path, &fileLines, &image, &error)) {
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
        err << kPrefix << "no device with the version '" << *request.version << "' answered\n";
        return 1;
    }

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

    auto board = std::make_shared<CConsoleBoard>(out, request.progress);
    for (const std::string& line : fileLines) board->WriteLine(line);
    const bool several = selection.Entries().size() > 1;
    std::vector<Slot> slots;
    for (const CFleetSelection::Entry& entry : selection.Entries()) {
        if (!entry.device) continue;
        Slot slot;
        slot.log = std::make_shared<CDeviceLogSink>(board, several ? "[" + entry.mac + "] " : "");
        slot.job.m_device = entry.device;
        slot.job.m_pSink = slot.log;
        slot.job.m_strPath = request.path;
        slot.job.m_nMode = TRANSFER_FIRMWARE_UPLOAD;
        slot.job.m_pImage = image;
        if (board->ShowsProgress()) {
            slot.job.m_pProgress = std::make_shared<CTerminalProgress>(board, entry.mac);
        }
        slots.push_back(std::move(slot));
    }
    CTransferJobRunner::Run(slots.size(), request.jobs, [&slots](size_t i) {
        Slot& slot = slots[i];
        slot.result = RunTransferJob(slot.job);
        if (slot.job.m_pProgress) slot.job.m_pProgress->OnFinished(slot.result == 1);
    });

    CFleetReport report;
    size_t next = 0;
    int failed = 0;
    for (const CFleetSelection::Entry& entry : selection.Entries()) {
        CFleetReport::Row row{entry.mac, entry.address, "not found"};
        if (entry.device) {
            const Slot& slot = slots[next++];
            const std::string reason = slot.log->Failure();
            row.result =
                slot.result == 1 ? "done" : "failed" + (reason.empty() ? "" : ": " + reason);
            if (const auto status = slot.log->LastStatus())
                row.lastStatus = std::to_string(*status);
        }
        failed += row.result != "done";
        report.Add(row);
    }
    report.Print(out);
    if (failed == 0) return 0;
    err << kPrefix << failed << " of " << selection.Entries().size()
        << (selection.Entries().size() == 1 ? " device" : " devices")
        << " did not report success\n";
    return 1;
}
