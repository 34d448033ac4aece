#pragma once
// A contiguous run of IPv4 addresses for a unicast search: "A.B.C.D/N" (every address of that
// network, its network and broadcast addresses left out when N is 30 or less) or "A.B.C.D-E.F.G.H"
// (both ends included). Addresses in host order.
#include <cstdint>
#include <string>

class CAddressRange {
public:
    CAddressRange() = default;
    CAddressRange(uint32_t first, uint32_t last) : m_first(first), m_last(last) {}
    ~CAddressRange() = default;

    // Parses one range; false with a one-line reason for anything else.
    static bool Parse(const std::string& text, CAddressRange* range, std::string* error);

    uint32_t First() const { return m_first; }
    uint32_t Last() const { return m_last; }
    uint64_t Count() const { return static_cast<uint64_t>(m_last) - m_first + 1; }
    // The i-th address (0-based); i must be below Count().
    uint32_t At(uint64_t i) const { return static_cast<uint32_t>(m_first + i); }

private:
    uint32_t m_first = 0;
    uint32_t m_last = 0;
};
