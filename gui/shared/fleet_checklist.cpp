/*
 * Builds rows from the device table, ticks them by version pattern and gives back the ticked
 * devices. Each row holds its own CDeviceInfo, not a pointer into the table.
 */
#include "gui/shared/fleet_checklist.h"

#include "transfer/fleet/glob_pattern.h"

std::vector<CFleetChecklist::Row> CFleetChecklist::Rows(const CDeviceTable& table, bool checked) {
    std::vector<Row> rows;
    for (int row = 0; row < table.RowCount(); ++row) {
        const CDeviceInfo* device = table.Device(row);
        if (device != nullptr && Offers(*device)) rows.push_back({*device, checked});
    }
    return rows;
}

bool CFleetChecklist::VersionMatches(const std::string& pattern, const CDeviceInfo& device) {
    // The empty test comes first, so no CGlobPattern is built from an empty pattern.
    return !pattern.empty() && CGlobPattern(pattern).Matches(device.GetVersion());
}

int CFleetChecklist::TickByVersion(const std::string& pattern, std::vector<Row>* rows) {
    int ticked = 0;
    for (Row& row : *rows) {
        // The tick is assigned, not added: a row ticked earlier loses its tick when its version
        // does not match.
        row.checked = VersionMatches(pattern, row.device);
        ticked += row.checked;
    }
    return ticked;
}

std::vector<CDeviceInfo> CFleetChecklist::Checked(const std::vector<Row>& rows) {
    std::vector<CDeviceInfo> devices;
    for (const Row& row : rows) {
        if (row.checked) devices.push_back(row.device);
    }
    return devices;
}

std::array<std::string, CFleetChecklist::kColumns> CFleetChecklist::Cells(
    const CDeviceInfo& device) {
    return {device.GetMacText(), device.GetIpText(), device.GetVersion()};
}
