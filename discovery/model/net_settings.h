#pragma once
// The new network settings of one device, as the configure dialog leaves them: the MAC address
// that names the device, the new IP address, netmask and gateway, the user name and password.
// The password's buffer is wiped when the object ends.
#include <cstdint>
#include <string>

class CNetSettings {
public:
    CNetSettings();
    // `mac` points to 6 bytes in wire order; null gives six zero bytes. Addresses in host order.
    CNetSettings(const uint8_t* mac, uint32_t ip, uint32_t netmask, uint32_t gateway,
                 std::string userName, std::string password);
    CNetSettings(const CNetSettings&) = default;
    CNetSettings& operator=(const CNetSettings&) = default;
    ~CNetSettings();

    uint32_t GetIp() const { return m_ip; }
    uint32_t GetNetmask() const { return m_netmask; }
    uint32_t GetGateway() const { return m_gateway; }
    void GetMac(uint8_t* mac) const;
    std::string GetUserName() const { return m_userName; }
    const std::string& GetPassword() const { return m_password; }

private:
    uint32_t m_ip = 0;
    uint8_t m_mac[6] = {};
    uint32_t m_netmask = 0;
    uint32_t m_gateway = 0;
    std::string m_userName;
    std::string m_password;
};
