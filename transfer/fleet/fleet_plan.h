#pragma once
// The jobs of a run over many devices, built alike for every front end from the chosen
// devices: a firmware upload sends one image, read once before any device is asked; a backup
// downloads each device's configuration into a folder, one file per device named by its MAC and
// the day in UTC ("02-00-00-00-00-01_2026-12-16.cfg").
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "discovery/model/device_info.h"
#include "transfer/transfer_job.h"

class CFleetPlan {
public:
    using Image = std::shared_ptr<const std::vector<uint8_t>>;

    // The result texts of the closing table.
    static constexpr const char* kUploaded = "done";
    static constexpr const char* kSaved = "saved";
    static constexpr const char* kNotFound = "not found";

    // Reads the firmware file once; false with the reason, also for an empty file. `lines` are
    // the read's log lines.
    static bool ReadFirmware(const std::string& path, std::vector<std::string>* lines, Image* image,
                             std::string* error);
    static TransferJob FirmwareJob(const CDeviceInfo& device, const std::string& path,
                                   const Image& image);

    // The backup file of the device with this MAC text on the UTC day of `when`.
    static std::string BackupFileName(const std::string& macText, std::time_t when);
    // The path of that file in `folder`.
    static std::string BackupPath(const std::string& folder, const std::string& macText,
                                  std::time_t when);
    static TransferJob BackupJob(const CDeviceInfo& device, const std::string& path);
};
