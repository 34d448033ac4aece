/*
 * Keeps the devices in the order given, plus an index from address to position for quick lookup.
 * Public methods take the mutex for their whole run and return copies. The index holds positions,
 * not pointers, so it survives growth of the vector, but a change of address has to be followed by
 * IndexAddresses.
 */
#include "devsim/sim_device_set.h"

#include <algorithm>
#include <cstring>
#include <utility>

CSimDeviceSet::CSimDeviceSet(std::vector<SimDevice> devices) : m_devices(std::move(devices)) {
    // No lock is needed here: no other thread can know the set before its constructor ends.
    IndexAddresses();
}

void CSimDeviceSet::IndexAddresses() {
    m_byIp.clear();
    for (size_t i = 0; i < m_devices.size(); ++i) m_byIp.emplace(m_devices[i].ip, i);
}

CSimDeviceSet::~CSimDeviceSet() = default;

void CSimDeviceSet::Add(const SimDevice& device) {
    std::lock_guard lock(m_mutex);
    m_devices.push_back(device);
    // The position is that of the element just pushed, so the push has to come first.
    m_byIp.emplace(device.ip, m_devices.size() - 1);
}

std::vector<SimDevice> CSimDeviceSet::Snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_devices;
}

size_t CSimDeviceSet::Size() const {
    std::lock_guard lock(m_mutex);
    return m_devices.size();
}

std::vector<SimDevice> CSimDeviceSet::FindAllByIp(uint32_t ipHostOrder) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<size_t, const SimDevice*>> found;
    // A multimap gives entries with equal keys in no promised order, hence the sort by position
    // below.
    const auto [begin, end] = m_byIp.equal_range(ipHostOrder);
    for (auto it = begin; it != end; ++it) found.emplace_back(it->second, &m_devices[it->second]);
    std::sort(found.begin(), found.end());  // in the order the devices were given
    std::vector<SimDevice> result;
    for (const auto& item : found) result.push_back(*item.second);
    return result;
}

std::optional<SimDevice> CSimDeviceSet::FindByIp(uint32_t ipHostOrder) const {
    std::lock_guard lock(m_mutex);
    for (const SimDevice& device : m_devices) {
        if (device.ip == ipHostOrder) return device;
    }
    return std::nullopt;
}

// Reads six bytes from `mac`. Several devices may share a MAC, and each one is checked against its
// own password.
CSimDeviceSet::ConfigureResult CSimDeviceSet::Configure(const uint8_t* mac,
                                                        const std::string& password, uint32_t ip,
                                                        uint32_t netmask, uint32_t gateway) {
    std::lock_guard lock(m_mutex);
    ConfigureResult result = ConfigureResult::NoSuchDevice;
    for (SimDevice& device : m_devices) {
        if (std::memcmp(device.mac, mac, sizeof device.mac) != 0) continue;
        if (device.password != password) {
            // Raised only from NoSuchDevice, so a wrong password on a later twin does not hide
            // that an earlier one was changed.
            if (result == ConfigureResult::NoSuchDevice) result = ConfigureResult::WrongPassword;
            continue;
        }
        device.ip = ip;
        device.netmask = netmask;
        device.gateway = gateway;
        result = ConfigureResult::Applied;
    }
    // The index still has the old addresses at this point; it is rebuilt once after the loop,
    // under the same lock.
    if (result == ConfigureResult::Applied) IndexAddresses();
    return result;
}
