#pragma once
// What changed between one scan of `kandrel-cli watch` and the ones before, by MAC: a device
// that was not listed (new), one that two scans in a row missed (gone: one lost reply is no
// departure), and one whose address, netmask, gateway, DHCP name or version differs (changed,
// with the old values). Devices' clocks move on every scan and are no change.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "discovery/model/device_table.h"

class CWatchDiff {
public:
    static constexpr int kMissesForGone = 2;

    struct Event {
        std::string kind;               // "new", "gone" or "changed"
        nlohmann::ordered_json record;  // the device record now (the last one seen when gone)
        nlohmann::ordered_json old;     // for "changed": the keys that changed, old values
    };

    // The events of one more scan, in MAC order: gone first, then new and changed.
    std::vector<Event> Update(const CDeviceTable& scanned);

    // The keys whose change is reported.
    static const std::vector<std::string>& WatchedKeys();

private:
    struct Known {
        nlohmann::ordered_json record;
        int misses = 0;
    };
    std::map<std::string, Known> m_known;  // by MAC text
};
