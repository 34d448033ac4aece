#pragma once
// A firmware upload to many devices: the image is read once, one scan finds every device, and
// the transfer jobs run with at most `jobs` at once, each with its own connection and log. With
// more than one device every log line starts with the device's MAC in brackets. The run ends
// with a table of MAC, address, result and last status (or that table as JSON, the log then on
// standard error). A dry run reads the image and scans, then lists the chosen devices only.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "discovery/model/device_target.h"
#include "transfer/fleet/fleet_jobs.h"

struct FirmwareFleetRequest {
    std::vector<CDeviceTarget> targets;  // the DEVICE arguments; empty with a version
    std::optional<std::string> version;  // --all-version TEXT
    std::string path;
    int jobs = CFleetJobs::kDefaultAtOnce;
    bool force = false;                // --force: also devices of a kind that takes no firmware
    std::ostream* progress = nullptr;  // where progress lines go; null: none
    bool dryRun = false;               // list the devices that would get the image, send nothing
    bool json = false;                 // the closing table as JSON; log lines on standard error
};

class CFirmwareFleet {
public:
    static constexpr const char* kPrefix = "kandrel-cli firmware-upload: ";

    // 0 when every device reported status 9; 1 when one did not, did not answer, the file could
    // not be read or the scan failed; 2 when a device choice is ambiguous (nothing is sent).
    // A device whose kind takes no transfers refuses the whole run, unless forced (nothing is
    // sent, status 2).
    static int Run(const FirmwareFleetRequest& request, std::ostream& out, std::ostream& err);
    // Why a device of another kind gets no firmware without --force, after its MAC text.
    static constexpr const char* kWrongKind =
        " is not of the kind that takes firmware: the window would not offer the upload";
};
