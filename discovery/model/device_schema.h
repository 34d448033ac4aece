#pragma once
// The one record of a listed device for scripts, shared by every machine-readable output: the
// scan's CSV and JSON, the window's Export List..., watch's events and what assign reads back.
// Keys in a fixed order; a value the device did not give is null (empty in CSV), `ip` is always
// the dotted address, `unconfigured` the list's display rule, `time` ISO 8601 UTC.
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "discovery/model/device_table.h"

class CDeviceSchema {
public:
    static constexpr std::array<const char*, 13> kKeys = {
        "mac",  "ip",     "unconfigured", "dhcp_name", "netmask",   "gateway",    "version",
        "time", "status", "status_code",  "interface", "in_subnet", "ip_conflict"};

    // The record of `row` of `table`, keys in kKeys order.
    static nlohmann::ordered_json Record(const CDeviceTable& table, int row);
    // A value as a CSV field's text before quoting: null empty, booleans "true"/"false".
    static std::string FieldText(const nlohmann::ordered_json& value);
    // The device's time as ISO 8601 UTC ("1970-01-01T00:01:00Z"); none when it sent no time.
    static std::optional<std::string> IsoTime(const CDeviceInfo& device);
};
