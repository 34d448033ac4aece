#pragma once
// A backup of many devices' configurations: one scan, the named devices (every listed device
// when none is named), then a configuration download per device into the folder, at most
// `jobs` at once, each file named by the device's MAC and the day in UTC
// ("02-00-00-00-00-01_2026-12-16.cfg"; a second backup the same day replaces it whole). A table
// of MAC, address, file and result ends the run (or that table as JSON, the log then on
// standard error).
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

#include "discovery/model/device_target.h"
#include "transfer/fleet/fleet_jobs.h"

struct BackupRequest {
    std::string folder;
    std::vector<CDeviceTarget> targets;  // empty: every listed device
    int jobs = CFleetJobs::kDefaultAtOnce;
    bool json = false;
    std::ostream* progress = nullptr;  // where progress lines go; null: none
};

class CBackupRun {
public:
    static constexpr const char* kPrefix = "kandrel-cli backup: ";

    // 0 when every device's configuration was saved; 1 when one was not, the folder cannot be
    // written, no device answered or the scan failed; 2 when a DEVICE names several devices.
    static int Run(const BackupRequest& request, std::ostream& out, std::ostream& err);
    // The file name of the device with this MAC text on the UTC day of `when`.
    static std::string FileName(const std::string& macText, std::time_t when);
};
