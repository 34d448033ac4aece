/*
 * Compares a scan with the devices remembered from earlier ones, keyed by MAC. Update first
 * settles the devices that are missing, then the ones present, and leaves m_known ready for the
 * next call, so it must be called once per scan.
 */
#include "cli/scan/watch_diff.h"

#include "discovery/model/device_schema.h"

const std::vector<std::string>& CWatchDiff::WatchedKeys() {
    static const std::vector<std::string> keys = {"ip", "netmask", "gateway", "dhcp_name",
                                                  "version"};
    return keys;
}

std::vector<CWatchDiff::Event> CWatchDiff::Update(const CDeviceTable& scanned) {
    // The ordered map gives the events their MAC order; a later row with the same MAC replaces the
    // earlier one.
    std::map<std::string, nlohmann::ordered_json> now;
    for (int row = 0; row < scanned.RowCount(); ++row) {
        nlohmann::ordered_json record = CDeviceSchema::Record(scanned, row);
        const std::string mac = record["mac"].get<std::string>();
        now[mac] = std::move(record);
    }
    std::vector<Event> events;
    for (auto known = m_known.begin(); known != m_known.end();) {
        // The miss is counted only if the device is absent, as the second test is then reached.
        // The first miss gives 1 < 2 and keeps it, the second gives 2 and reports it gone.
        if (now.count(known->first) != 0 || ++known->second.misses < kMissesForGone) {
            ++known;
            continue;
        }
        events.push_back({"gone", known->second.record, nullptr});
        known = m_known.erase(known);
    }
    for (auto& [mac, record] : now) {
        auto known = m_known.find(mac);
        if (known == m_known.end()) {
            events.push_back({"new", record, nullptr});
            m_known[mac] = {record, 0};
            continue;
        }
        nlohmann::ordered_json old = nlohmann::ordered_json::object();
        for (const std::string& key : WatchedKeys()) {
            if (known->second.record[key] != record[key]) old[key] = known->second.record[key];
        }
        if (!old.empty()) events.push_back({"changed", record, old});
        // Stored even without a reported change, so "gone" later shows the latest record, and the
        // misses restart at 0.
        known->second = {record, 0};
    }
    return events;
}
