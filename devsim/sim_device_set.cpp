#include "devsim/sim_device_set.h"

#include <cstring>
#include <utility>

CSimDeviceSet::CSimDeviceSet(std::vector<SimDevice> devices) : m_devices(std::move(devices)) {}

CSimDeviceSet::~CSimDeviceSet() = default;

void CSimDeviceSet::Add(const SimDevice& device) {
    std::lock_guard lock(m_mutex);
    m_devices.push_back(device);
}

std::vector<SimDevice> CSimDeviceSet::Snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_devices;
}

size_t CSimDeviceSet::Size() const {
    std::lock_guard lock(m_mutex);
    return m_devices.size();
}

std::optional<SimDevice> CSimDeviceSet::FindByIp(uint32_t ipHostOrder) const {
    std::lock_guard lock(m_mutex);
    for (const SimDevice& device : m_devices) {
        if (device.ip == ipHostOrder) return device;
    }
    return std::nullopt;
}

CSimDeviceSet::ConfigureResult CSimDeviceSet::Configure(const uint8_t* mac,
                                                        const std::string& password, uint32_t ip,
                                                        uint32_t netmask, uint32_t gateway) {
    std::lock_guard lock(m_mutex);
    ConfigureResult result = ConfigureResult::NoSuchDevice;
    for (SimDevice& device : m_devices) {
        if (std::memcmp(device.mac, mac, sizeof device.mac) != 0) continue;
        if (device.password != password) {
            if (result == ConfigureResult::NoSuchDevice) result = ConfigureResult::WrongPassword;
            continue;
        }
        device.ip = ip;
        device.netmask = netmask;
        device.gateway = gateway;
        result = ConfigureResult::Applied;
    }
    return result;
}
