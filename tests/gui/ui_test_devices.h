/*
 * A test changes the TestDevice fields it cares about, and Make() encodes them with ReplyBuilder
 * and constructs a CDeviceInfo from the bytes, passing ip separately.
 */
#pragma once
// Device records for the window tests, built from reply datagrams.
#include <array>
#include <memory>
#include <string>

#include "discovery/model/device_info.h"
#include "tests/support/reply_builder.h"

struct TestDevice {
    uint32_t ip = 0x0A000001;
    std::array<uint8_t, 6> mac = {0x02, 0, 0, 0, 0, 1};
    std::string dhcpName;
    std::string version = "V1";
    std::string status = "0";
    uint32_t netmask = 0xFFFFFF00;
    uint32_t gateway = 0;
    std::string time;  // seconds since 1970 as the device sends them; empty: none

    std::unique_ptr<CDeviceInfo> Make() const {
        ReplyBuilder reply;
        reply.Mac(mac).Version(version).Status(status).Netmask(netmask).Gateway(gateway);
        // An empty name or time leaves the field out of the reply.
        if (!dhcpName.empty()) reply.DhcpName(dhcpName);
        if (!time.empty()) reply.Time(time);
        const auto buffer = reply.Buffer();
        return std::make_unique<CDeviceInfo>(ip, buffer.data(), reply.Size());
    }
};

// Ip(10, 0, 0, 1) gives 0x0A000001. The casts come before the shifts because 192 << 24 would
// overflow an int.
inline uint32_t Ip(int a, int b, int c, int d) {
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | uint32_t(d);
}

inline std::array<uint8_t, 6> Mac(uint8_t last, uint8_t fourth = 0) {
    return {0x02, 0x00, 0x00, fourth, 0x00, last};
}
