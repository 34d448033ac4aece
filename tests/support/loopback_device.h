#pragma once
// A simulated device for tests on loopback: MAC 02:00:00:KIND:00:N, version "VN.0", DHCP name
// "camN", netmask 255.0.0.0, gateway 127.0.0.1, password "secret". KIND 04 is the kind of device
// that takes transfers (the window offers them only for it).
#include <algorithm>
#include <cstdint>
#include <string>

#include "devsim/sim_device.h"
#include "platform/address_text.h"

inline constexpr uint8_t kPlainKind = 0x00;
inline constexpr uint8_t kTransferKind = 0x04;

inline SimDevice LoopbackDevice(int n, const char* ip, uint8_t kind = kPlainKind) {
    SimDevice device;
    const uint8_t mac[6] = {0x02, 0x00, 0x00, kind, 0x00, static_cast<uint8_t>(n)};
    std::copy(mac, mac + 6, device.mac);
    platform::ParseIPv4(ip, &device.ip);
    device.netmask = 0xFF000000u;
    device.gateway = 0x7F000001u;
    device.version = "V" + std::to_string(n) + ".0";
    device.dhcpName = "cam" + std::to_string(n);
    device.time = "60";
    device.password = "secret";
    return device;
}
