/*
 * Turns device descriptions from command-line text, JSON or a plain count into SimDevice values.
 * Text and JSON are both broken into key and value strings that go through SetField, so ranges and
 * error messages are the same for either source; the JSON "transfer" object is the exception and
 * is read by ParseTransferBehaviour. Each parser fills a local value and hands it over only on
 * success, so a failure leaves the caller's device or list as it was.
 */
#include "devsim/sim_device_parser.h"

#include <charconv>

#include "devsim/sim_protocol.h"

namespace {

// The whole text must be the number: "12x" stops before `end` and is refused, and so are an empty
// text, a leading space and a leading plus. A minus is read, but then fails the range check when
// `low` is 0. A number too large for long long is reported through `ec`.
bool ParseNumber(const std::string& text, long long low, long long high, long long* value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && ptr == end && *value >= low && *value <= high;
}

// `high` must fit an int, since the checked number is narrowed to one. `out` changes only on
// success.
bool SetInt(const std::string& key, const std::string& value, long long high, int* out,
            std::string* error) {
    long long number = 0;
    if (!ParseNumber(value, 0, high, &number)) {
        *error = key + " needs a whole number from 0 to " + std::to_string(high) + ", not '" +
                 value + "'";
        return false;
    }
    *out = static_cast<int>(number);
    return true;
}

bool SetAddress(const std::string& key, const std::string& value, uint32_t* out,
                std::string* error) {
    if (!sim::ParseAddress(value, out)) {
        *error = key + " needs a dotted IPv4 address, not '" + value + "'";
        return false;
    }
    return true;
}

}  // namespace

// May leave the device partly changed on failure, for instance with the first bytes of a bad MAC
// written. The parsers below therefore pass in a local device that they drop on error.
bool CSimDeviceParser::SetField(SimDevice* device, const std::string& key, const std::string& value,
                                std::string* error) {
    if (key == "mac") {
        if (sim::ParseMacText(value, device->mac)) return true;
        *error = "mac needs six hexadecimal pairs such as 02:00:00:00:00:01, not '" + value + "'";
        return false;
    }
    if (key == "ip") return SetAddress(key, value, &device->ip, error);
    if (key == "netmask") return SetAddress(key, value, &device->netmask, error);
    if (key == "gateway") return SetAddress(key, value, &device->gateway, error);
    if (key == "version") {
        device->version = value;
        return true;
    }
    if (key == "dhcp_name") {
        device->dhcpName = value;
        return true;
    }
    if (key == "time") {
        device->time = value;
        return true;
    }
    if (key == "password") {
        device->password = value;
        return true;
    }
    if (key == "delay_ms") return SetInt(key, value, 600000, &device->reply.delayMs, error);
    if (key == "copies") return SetInt(key, value, 1000, &device->reply.copies, error);
    if (key == "junk") return SetInt(key, value, 1000, &device->reply.junk, error);
    if (key == "junk_delay_ms")
        return SetInt(key, value, 600000, &device->reply.junkDelayMs, error);
    // The field is a size_t while SetInt writes an int, hence the temporary. 0 is accepted and
    // gives an empty reply datagram.
    if (key == "length") {
        int length = 0;
        if (!SetInt(key, value, 65507, &length, error)) return false;
        device->reply.length = static_cast<size_t>(length);
        return true;
    }
    *error = "unknown device key '" + key + "'";
    return false;
}

// Empty items are skipped, so a trailing or doubled comma does no harm. When a key is repeated the
// last value wins.
bool CSimDeviceParser::ParseDeviceText(const std::string& deviceText, SimDevice* device,
                                       std::string* error) {
    SimDevice parsed;
    bool hasMac = false;
    size_t start = 0;
    // The test is <= because `start` is moved one past the comma, or one past the end for the last
    // item. For "mac=A,ip=B" (10 characters) the first comma is at 5 and `start` becomes 6; the
    // second search finds none, `comma` becomes 10 and `start` 11, which ends the loop.
    while (start <= deviceText.size()) {
        size_t comma = deviceText.find(',', start);
        if (comma == std::string::npos) comma = deviceText.size();
        const std::string item = deviceText.substr(start, comma - start);
        start = comma + 1;
        if (item.empty()) continue;
        // Splits at the first '=', so a password may contain '=' itself. It cannot contain a comma
        // here; the JSON form has no such limit.
        const size_t equals = item.find('=');
        if (equals == std::string::npos) {
            *error = "device item '" + item + "' is not key=value";
            return false;
        }
        const std::string key = item.substr(0, equals);
        if (!SetField(&parsed, key, item.substr(equals + 1), error)) return false;
        hasMac = hasMac || key == "mac";
    }
    if (!hasMac) {
        *error = "device '" + deviceText + "' has no mac";
        return false;
    }
    *device = parsed;
    return true;
}

bool CSimDeviceParser::ParseJsonDevice(const nlohmann::json& object, SimDevice* device,
                                       std::string* error) {
    if (!object.is_object()) {
        *error = "a device must be a JSON object";
        return false;
    }
    if (!object.contains("mac")) {
        *error = "device " + object.dump() + " has no mac";
        return false;
    }
    SimDevice parsed;
    for (const auto& [key, value] : object.items()) {
        // Left to ParseTransferBehaviour below, which gets the whole object; SetField would refuse
        // the key.
        if (key == "transfer") continue;
        std::string text;
        if (value.is_string()) {
            text = value.get<std::string>();
        } else if (value.is_number_integer()) {
            // Back to decimal text, so that 250 and "250" take the same path through SetField.
            // Fractions, booleans, null and nested values are refused.
            text = value.dump();
        } else {
            *error = "device key '" + key + "' needs a string or a whole number";
            return false;
        }
        if (!SetField(&parsed, key, text, error)) return false;
    }
    if (!ParseTransferBehaviour(object, &parsed.transfer, error)) return false;
    *device = parsed;
    return true;
}

bool CSimDeviceParser::ParseJsonText(const std::string& text, std::vector<SimDevice>* devices,
                                     std::string* error) {
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, which is
    // tested next.
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        *error = "the device file is not valid JSON";
        return false;
    }
    const nlohmann::json* list = &document;
    // The contains test has to come first, because operator[] on a const JSON object must not be
    // given a missing key.
    if (document.is_object() && document.contains("devices")) list = &document["devices"];
    if (!list->is_array()) {
        *error = "the device file needs an array of devices or an object with \"devices\"";
        return false;
    }
    std::vector<SimDevice> parsed;
    for (const nlohmann::json& object : *list) {
        SimDevice device;
        if (!ParseJsonDevice(object, &device, error)) return false;
        parsed.push_back(device);
    }
    // Added only once every device parsed, so one bad entry means none of this file's devices are
    // taken. An empty array is accepted and adds nothing.
    devices->insert(devices->end(), parsed.begin(), parsed.end());
    return true;
}

std::vector<SimDevice> CSimDeviceParser::Generate(int count, uint32_t firstIp) {
    std::vector<SimDevice> devices;
    for (int i = 0; i < count; ++i) {
        SimDevice device;
        const auto n = static_cast<uint32_t>(i);
        const uint8_t mac[6] = {0x02,
                                0x00,
                                0x00,
                                static_cast<uint8_t>(n >> 16),
                                static_cast<uint8_t>(n >> 8),
                                static_cast<uint8_t>(n)};
        std::copy(mac, mac + 6, device.mac);
        device.ip = firstIp + n;
        device.netmask = 0xFF000000u;
        device.version = "SIM 1.0";
        device.dhcpName = "sim" + std::to_string(i + 1);
        device.time = "1700000000";
        devices.push_back(device);
    }
    return devices;
}
