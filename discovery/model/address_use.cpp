#include "discovery/model/address_use.h"

void CAddressUse::Add(uint32_t ip) {
    if (ip != 0) ++m_count[ip];
}

void CAddressUse::Remove(uint32_t ip) {
    const auto found = m_count.find(ip);
    if (found == m_count.end()) return;
    if (--found->second <= 0) m_count.erase(found);
}

bool CAddressUse::IsShared(uint32_t ip) const {
    const auto found = m_count.find(ip);
    return found != m_count.end() && found->second > 1;
}
