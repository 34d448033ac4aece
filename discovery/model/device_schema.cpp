#include "discovery/model/device_schema.h"

#include <chrono>
#include <cstdio>

#include "platform/address_text.h"

namespace {

// Text a device or the table may leave empty: null then.
nlohmann::ordered_json TextOrNull(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

}  // namespace

std::optional<std::string> CDeviceSchema::IsoTime(const CDeviceInfo& device) {
    // The same rule as the list's column: no text there, no time here.
    if (device.GetTimeText().empty()) return std::nullopt;
    using namespace std::chrono;
    const sys_seconds when{seconds{device.GetTime()}};
    const auto day = floor<days>(when);
    const year_month_day date{day};
    const hh_mm_ss clock{when - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return std::string(text);
}

nlohmann::ordered_json CDeviceSchema::Record(const CDeviceTable& table, int row) {
    const CDeviceInfo& device = *table.Device(row);
    const DeviceOrigin& origin = table.Origin(row);
    const auto time = IsoTime(device);
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["mac"] = table.CellText(row, CDeviceTable::kColumnMac);
    record["ip"] = DottedAddress(device.GetIp());
    record["unconfigured"] = device.IsUnconfigured();
    record["dhcp_name"] = TextOrNull(table.CellText(row, CDeviceTable::kColumnDhcpName));
    record["netmask"] = TextOrNull(table.CellText(row, CDeviceTable::kColumnNetmask));
    record["gateway"] = TextOrNull(table.CellText(row, CDeviceTable::kColumnGateway));
    record["version"] = TextOrNull(table.CellText(row, CDeviceTable::kColumnVersion));
    record["time"] = time ? nlohmann::ordered_json(*time) : nlohmann::ordered_json(nullptr);
    record["status"] = CDeviceInfo::StatusWord(device.GetStatus());
    record["status_code"] = device.GetStatus();
    record["interface"] = TextOrNull(origin.interfaceName);
    record["in_subnet"] = origin.inSubnet;
    record["ip_conflict"] = table.HasIpConflict(row);
    return record;
}

std::string CDeviceSchema::FieldText(const nlohmann::ordered_json& value) {
    if (value.is_null()) return {};
    if (value.is_string()) return value.get<std::string>();
    return value.dump();  // numbers and booleans as JSON writes them
}
