#pragma once
// One device that answered a scan: the values read from its reply datagram and every text the
// user sees for them. Built once from a reply and never changed afterwards.
#include <cstddef>
#include <cstdint>
#include <string>

#include "discovery/wire_format.h"

class CDeviceInfo {
public:
    // The status of a reply to a configure request whose password the device refused.
    static constexpr int32_t kWrongPasswordStatus = 101;

    // `senderIp` is the reply's source address in host order; `buffer` holds the received
    // datagram; `received` is how many bytes of it came from the device. Nothing is read beyond
    // it or beyond REPLY_BUFFER_SIZE, so a reused buffer's older bytes never reach the record.
    CDeviceInfo(uint32_t senderIp, const uint8_t* buffer, size_t received);
    CDeviceInfo(const CDeviceInfo&) = default;
    CDeviceInfo& operator=(const CDeviceInfo&) = default;
    virtual ~CDeviceInfo();

    void GetMac(uint8_t* mac) const;
    std::string GetMacText() const;
    uint32_t GetIp() const { return m_ip; }
    std::string GetIpText() const;
    uint32_t GetNetmask() const { return m_netmask; }
    std::string GetNetmaskText() const;
    uint32_t GetGateway() const { return m_gateway; }
    std::string GetGatewayText() const;
    int32_t GetStatus() const { return m_status; }
    // For status 101 this also shows the "Wrong Password" box and returns once it is closed.
    std::string GetStatusText() const;
    std::string GetVersion() const { return m_version; }
    std::string GetDhcpName() const { return m_dhcpName; }
    uint32_t GetTime() const { return m_time; }
    std::string GetTimeText() const;

    // The window's rules: a device at 127.0.0.1 is configured on a double-click and has no page
    // to show; one whose fourth MAC byte is 0x04 takes the transfers.
    bool IsAtLoopback() const { return m_ip == 0x7F000001u; }
    bool TakesTransfers() const { return m_mac[3] == 0x04; }

    // DottedAddress ("%u.%u.%u.%u", most significant byte first); the empty text for 0.
    static std::string FormatAddress(uint32_t address);
    // The status text without the message box.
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
