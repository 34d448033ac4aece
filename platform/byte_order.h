#pragma once
// Byte-order helpers. Addresses are held in host order with the first dotted number in the most
// significant byte; the wire carries big-endian addresses and little-endian transfer fields.
#include <cstdint>

namespace platform {

inline uint32_t ReadBigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

inline void WriteBigEndian32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value >> 24);
    p[1] = static_cast<uint8_t>(value >> 16);
    p[2] = static_cast<uint8_t>(value >> 8);
    p[3] = static_cast<uint8_t>(value);
}

inline uint32_t ReadLittleEndian32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline void WriteLittleEndian32(uint8_t* p, uint32_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

// Network order (as in a socket address) to host order and back.
inline uint32_t NetToHost32(uint32_t value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    return ReadBigEndian32(p);
}

inline uint32_t HostToNet32(uint32_t value) {
    uint32_t out = 0;
    WriteBigEndian32(reinterpret_cast<uint8_t*>(&out), value);
    return out;
}

inline uint16_t HostToNet16(uint16_t value) {
    uint16_t out = 0;
    auto* p = reinterpret_cast<uint8_t*>(&out);
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
    return out;
}

inline uint16_t NetToHost16(uint16_t value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

}  // namespace platform
