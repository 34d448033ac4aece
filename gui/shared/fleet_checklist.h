#pragma once
// The checklist of the window's runs over many devices: it offers the listed devices that take
// transfers (CDeviceInfo::TakesTransfers), in the list's order, and a version pattern ticks
// exactly the rows whose version it matches, by the rule of `kandrel-cli firmware-upload
// --all-version` (CGlobPattern). Each row shows the device's MAC, address and version.
#include <array>
#include <string>
#include <vector>

#include "discovery/model/device_info.h"
#include "discovery/model/device_table.h"

class CFleetChecklist {
public:
    struct Row {
        CDeviceInfo device;
        bool checked = false;
    };
    static constexpr int kColumns = 3;  // MAC, address, version

    static bool Offers(const CDeviceInfo& device) { return device.TakesTransfers(); }
    // The rows of the devices the table offers, each ticked as `checked` says.
    static std::vector<Row> Rows(const CDeviceTable& table, bool checked);
    // Ticks the rows whose version matches `pattern` and clears the others; an empty pattern
    // ticks none. The number of rows ticked.
    static int TickByVersion(const std::string& pattern, std::vector<Row>* rows);
    static bool VersionMatches(const std::string& pattern, const CDeviceInfo& device);
    // The ticked devices, in the rows' order.
    static std::vector<CDeviceInfo> Checked(const std::vector<Row>& rows);
    static std::array<std::string, kColumns> Cells(const CDeviceInfo& device);
};
