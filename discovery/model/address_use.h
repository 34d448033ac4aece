#pragma once
// How many listed devices use each IP address, so that a device sharing its address with another
// one (an address conflict) is seen at once. Address 0 (no address) is never a conflict.
#include <cstdint>
#include <unordered_map>

class CAddressUse {
public:
    CAddressUse() = default;
    ~CAddressUse() = default;

    void Add(uint32_t ip);
    void Remove(uint32_t ip);
    void Clear() { m_count.clear(); }
    // True when more than one listed device uses `ip`.
    bool IsShared(uint32_t ip) const;

private:
    std::unordered_map<uint32_t, int> m_count;
};
