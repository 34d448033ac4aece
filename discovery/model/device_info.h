#pragma once
// One device that answered a scan: the values read from its reply datagram and every text the
// user sees for them. Built once from a reply and never changed afterwards.
#include <cstddef>
#include <cstdint>
#include <string>

#include "discovery/model/wire_format.h"

// The status of a reply to a configure request whose password the device refused.
inline constexpr int kStatusWrongPassword = 101;

class CDeviceInfo {
public:
    // The address a device without settings of its own reports.
    static constexpr uint32_t kLoopbackAddress = 0x7F000001u;  // 127.0.0.1

    // `senderIp` is the reply's source address in host order; `buffer` holds the received
    // datagram; `received` is how many bytes of it came from the device. Nothing is read beyond
    // it or beyond REPLY_BUFFER_SIZE, so a reused buffer's older bytes never reach the record.
    CDeviceInfo(uint32_t senderIp, const uint8_t* buffer, size_t received);
    CDeviceInfo(const CDeviceInfo&) = default;
    CDeviceInfo& operator=(const CDeviceInfo&) = default;

    void GetMac(uint8_t* mac) const;
    std::string GetMacText() const;
    uint32_t GetIp() const { return m_ip; }
    std::string GetIpText() const;
    uint32_t GetNetmask() const { return m_netmask; }
    std::string GetNetmaskText() const;
    uint32_t GetGateway() const { return m_gateway; }
    std::string GetGatewayText() const;
    int32_t GetStatus() const { return m_status; }
    // "OK", "Wrong Password" or "Unknown Status". It shows nothing: a front end that is to warn
    // about a refused password asks IsWrongPassword (or the device table) and shows the warning.
    std::string GetStatusText() const { return StatusWord(m_status); }
    bool IsWrongPassword() const { return m_status == kStatusWrongPassword; }
    std::string GetVersion() const { return m_version; }
    std::string GetDhcpName() const { return m_dhcpName; }
    uint32_t GetTime() const { return m_time; }
    std::string GetTimeText() const;

    // The list's rule: a device at 127.0.0.1 or 0.0.0.0 is shown as "<UNCONFIGURED>".
    bool IsUnconfigured() const { return m_ip == kLoopbackAddress || m_ip == 0; }
    // The window's rule for Show, a double-click and the configure dialog's address field: a
    // device at 127.0.0.1 has no address of its own yet (0.0.0.0 does not count here).
    bool IsAtLoopback() const { return m_ip == kLoopbackAddress; }
    // The kind of device that takes firmware and configuration transfers: the fourth byte of
    // its MAC is 0x04.
    bool TakesTransfers() const { return m_mac[3] == 0x04; }

    // DottedAddress ("%u.%u.%u.%u", most significant byte first); the empty text for 0.
    static std::string FormatAddress(uint32_t address);
    // The text of a status number.
    static std::string StatusWord(int32_t status);

private:
    uint8_t m_mac[6] = {};
    uint32_t m_ip = 0;
    uint32_t m_netmask = 0;
    uint32_t m_gateway = 0;
    int32_t m_status = 0;
    std::string m_version;
    std::string m_dhcpName;
    uint32_t m_time = 0;
};
