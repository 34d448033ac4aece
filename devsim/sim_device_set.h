#pragma once
// The simulated devices, shared by the UDP responder and the TCP server: every access is locked,
// and lookups hand out copies so a caller never holds a reference into the set.
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "devsim/sim_device.h"

class CSimDeviceSet {
public:
    enum class ConfigureResult { Applied, WrongPassword, NoSuchDevice };

    CSimDeviceSet() = default;
    explicit CSimDeviceSet(std::vector<SimDevice> devices);
    ~CSimDeviceSet();

    void Add(const SimDevice& device);
    std::vector<SimDevice> Snapshot() const;
    size_t Size() const;
    std::optional<SimDevice> FindByIp(uint32_t ipHostOrder) const;
    // Every device with this address (several when they share it), without a walk over all.
    std::vector<SimDevice> FindAllByIp(uint32_t ipHostOrder) const;
    // Gives every device with this MAC the new addresses when the password matches; reports
    // what happened (WrongPassword when a device matched but its password did not).
    ConfigureResult Configure(const uint8_t* mac, const std::string& password, uint32_t ip,
                              uint32_t netmask, uint32_t gateway);

private:
    void IndexAddresses();  // with m_mutex held

    mutable std::mutex m_mutex;
    std::vector<SimDevice> m_devices;
    std::unordered_multimap<uint32_t, size_t> m_byIp;  // address to position in m_devices
};
