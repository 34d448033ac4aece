/*
 * Holds one device's new settings by value, with its own copies of the MAC and texts.
 */
#include "discovery/model/net_settings.h"

#include <cstring>
#include <utility>

#include "platform/secret_memory.h"

CNetSettings::CNetSettings() = default;

CNetSettings::CNetSettings(const uint8_t* mac, uint32_t ip, uint32_t netmask, uint32_t gateway,
                           std::string userName, std::string password)
    : m_ip(ip),
      m_netmask(netmask),
      m_gateway(gateway),
      m_userName(std::move(userName)),
      m_password(std::move(password)) {
    // With null, the member's zero initialiser stands.
    if (mac != nullptr) std::memcpy(m_mac, mac, sizeof m_mac);
}

// Every copy has its own password string, so each wipes its own.
CNetSettings::~CNetSettings() { platform::CSecretMemory::Wipe(m_password); }

void CNetSettings::GetMac(uint8_t* mac) const {
    if (mac != nullptr) std::memcpy(mac, m_mac, sizeof m_mac);
}
