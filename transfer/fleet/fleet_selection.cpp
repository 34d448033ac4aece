/*
 * Builds the device list of a run, either from named targets or from the table rows whose version
 * matches a pattern. Both ways empty the list first and pass each candidate through AddTarget,
 * which resolves it, refuses ambiguous ones and leaves out repeats. The first refusal ends the
 * selection with false and the target's text in m_refused; entries added before it stay in the
 * list, so the result must be checked before the list is used.
 */
#include "transfer/fleet/fleet_selection.h"

#include <algorithm>

#include "transfer/fleet/glob_pattern.h"

bool CFleetSelection::AddTarget(const CDeviceTarget& target, const CDeviceTable& table,
                                const CReplyLog& replies) {
    int row = -1;
    switch (target.Resolve(table, replies, &row, &m_conflicts)) {
        case CDeviceTarget::Match::Ambiguous:
            m_refused = target.Text();
            return false;
        case CDeviceTarget::Match::NotFound:
            // A target without a device still gets an entry and counts as success, so it can be
            // reported later; whichever of MAC and address was not given shows as "-".
            m_entries.push_back({target.ByIp() ? "-" : target.MacText(),
                                 target.ByIp() ? target.Text() : "-", std::nullopt});
            return true;
        case CDeviceTarget::Match::Found:
            break;
    }
    const CDeviceInfo& device = *table.Device(row);
    // The job connects to the address: another MAC answering from it could take the image.
    CDeviceTarget address;
    std::string error;
    address.Parse(CDeviceInfo::FormatAddress(device.GetIp()), &error);
    int addressRow = -1;
    // Only ambiguity matters here: the device is already chosen, so the row found for its address
    // is not used.
    if (address.Resolve(table, replies, &addressRow, &m_conflicts) ==
        CDeviceTarget::Match::Ambiguous) {
        m_refused = target.Text();
        return false;
    }
    const std::string mac = device.GetMacText();
    // Repeats are recognised by MAC, so a device named once by its MAC and once by its address is
    // listed once.
    const bool listed = std::any_of(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& entry) { return entry.mac == mac; });
    if (!listed) m_entries.push_back({mac, CDeviceInfo::FormatAddress(device.GetIp()), device});
    return true;
}

bool CFleetSelection::ByTargets(const std::vector<CDeviceTarget>& targets,
                                const CDeviceTable& table, const CReplyLog& replies) {
    m_entries.clear();
    for (const CDeviceTarget& target : targets) {
        if (!AddTarget(target, table, replies)) return false;
    }
    return true;
}

bool CFleetSelection::ByVersion(const std::string& version, const CDeviceTable& table,
                                const CReplyLog& replies) {
    m_entries.clear();
    const CGlobPattern pattern(version);
    for (int row = 0; row < table.RowCount(); ++row) {
        const CDeviceInfo* device = table.Device(row);
        if (device == nullptr || !pattern.Matches(device->GetVersion())) continue;
        CDeviceTarget target;
        std::string error;
        // Going back through the MAC text gives a version match the same conflict checks as a
        // named target, so one ambiguous device refuses the whole selection.
        target.Parse(device->GetMacText(), &error);  // the list's own MAC text always parses
        if (!AddTarget(target, table, replies)) return false;
    }
    return true;
}
