/*
 * Copies the listed devices' texts into rows sorted by MAC, and afterwards picks out the MACs of
 * the rows that are ticked.
 */
#include "gui/shared/assign_checklist.h"

#include <algorithm>

std::vector<AssignChecklistRow> CAssignChecklist::Rows(const CDeviceTable& listed) {
    std::vector<AssignChecklistRow> rows;
    for (int row = 0; row < listed.RowCount(); ++row) {
        const CDeviceInfo& device = *listed.Device(row);
        rows.push_back({device.GetMacText(), device.GetIpText(), device.GetDhcpName(),
                        device.GetVersion(), StartsTicked(device)});
    }
    // MACs compare as text; an ending of "0A" sorts after "09" because letters follow digits.
    std::sort(
        rows.begin(), rows.end(),
        [](const AssignChecklistRow& a, const AssignChecklistRow& b) { return a.mac < b.mac; });
    return rows;
}

std::vector<std::string> CAssignChecklist::TickedMacs(const std::vector<AssignChecklistRow>& rows) {
    std::vector<std::string> macs;
    for (const AssignChecklistRow& row : rows) {
        if (row.ticked) macs.push_back(row.mac);
    }
    return macs;
}
