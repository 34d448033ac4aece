#pragma once
// Reads simulated devices from the command line ("mac=...,ip=...,password=...") or from a JSON
// document (an array of device objects, or an object with a "devices" array); both use the same
// keys, so a device reads the same either way. Every error names the key or the device.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devsim/sim_device.h"

class CSimDeviceParser {
public:
    // Sets one field: mac, ip, netmask, gateway, version, dhcp_name, time, password, delay_ms,
    // copies, junk, junk_delay_ms or length.
    static bool SetField(SimDevice* device, const std::string& key, const std::string& value,
                         std::string* error);
    static bool ParseDeviceText(const std::string& deviceText, SimDevice* device,
                                std::string* error);
    static bool ParseJsonDevice(const nlohmann::json& object, SimDevice* device,
                                std::string* error);
    static bool ParseJsonText(const std::string& text, std::vector<SimDevice>* devices,
                              std::string* error);
    // `count` devices with MACs 02:00:00:xx:xx:xx and consecutive addresses from `firstIp`.
    static std::vector<SimDevice> Generate(int count, uint32_t firstIp);
};
