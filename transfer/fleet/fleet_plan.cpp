/*
 * Builds transfer jobs without running them: firmware jobs share one image read beforehand, and
 * backup jobs carry a device, a target path and the download mode. A backup's name depends only on
 * the MAC text and the UTC day, so two backups of one device on the same day get the same path.
 */
#include "transfer/fleet/fleet_plan.h"

#include <algorithm>
#include <filesystem>

#include "platform/utc_time.h"
#include "transfer/fleet/image_reader.h"
#include "transfer/transfer_modes.h"

// The image is looked at only after a successful read. For an empty file `image` is set all the
// same, so callers must go by the return value.
bool CFleetPlan::ReadFirmware(const std::string& path, std::vector<std::string>* lines,
                              Image* image, std::string* error) {
    if (!CImageReader::Read(path, lines, image, error)) return false;
    if ((*image)->empty()) {
        *error = "the firmware file is empty";
        return false;
    }
    return true;
}

TransferJob CFleetPlan::FirmwareJob(const CDeviceInfo& device, const std::string& path,
                                    const Image& image) {
    TransferJob job;
    job.m_device = device;
    job.m_strPath = path;
    job.m_nMode = TRANSFER_FIRMWARE_UPLOAD;
    // Shares the image instead of copying its bytes for each device.
    job.m_pImage = image;
    return job;
}

std::string CFleetPlan::BackupFileName(const std::string& macText, std::time_t when) {
    std::string name = macText;
    std::replace(name.begin(), name.end(), ':', '-');  // ':' is no file name character on Windows
    std::tm day{};
    // This text stays in the name when the time cannot be converted, so the name keeps its form.
    char date[16] = "0000-00-00";
    if (platform::ToUtc(when, &day)) std::strftime(date, sizeof date, "%Y-%m-%d", &day);
    return name + "_" + date + ".cfg";
}

std::string CFleetPlan::BackupPath(const std::string& folder, const std::string& macText,
                                   std::time_t when) {
    return (std::filesystem::path(folder) / BackupFileName(macText, when)).string();
}

TransferJob CFleetPlan::BackupJob(const CDeviceInfo& device, const std::string& path) {
    TransferJob job;
    job.m_device = device;
    job.m_strPath = path;
    job.m_nMode = TRANSFER_CONFIG_DOWNLOAD;
    return job;
}
