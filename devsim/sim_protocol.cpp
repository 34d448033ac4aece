/*
 * Reads discovery requests and builds the replies as raw bytes, with text helpers for MAC and IPv4
 * addresses. ParseSimRequest tells a plain request from a configure request and flags bad settings
 * instead of rejecting them. BuildSimReply places each field at a fixed offset in a zeroed buffer.
 * Addresses are held in host order and become big-endian only in the reply.
 */
#include "devsim/sim_protocol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/address_text.h"
#include "platform/socket_api.h"

namespace sim {
namespace {

// Reply field positions, as a device lays them out.
constexpr size_t kMacAt = 4;
// The fields from here on adjoin: 14 + 124 = 138, 138 + 32 = 170, then two 4-byte addresses up to
// 178, 178 + 20 = 198 and 198 + 12 = 210, which is kReplyFieldsEnd. A changed size shifts all
// later offsets. Bytes 10 to 13 are not written and stay 0.
constexpr size_t kVersionAt = 14;
constexpr size_t kVersionSize = 124;
constexpr size_t kStatusAt = 138;
constexpr size_t kStatusSize = 32;
constexpr size_t kNetmaskAt = 170;
constexpr size_t kGatewayAt = 174;
constexpr size_t kNameAt = 178;
constexpr size_t kNameSize = 20;
constexpr size_t kTimeAt = 198;
constexpr size_t kTimeSize = 12;

// Fills from the last byte backwards: 0xFF000000 becomes FF 00 00 00.
void PutBigEndian(uint8_t* p, uint32_t value) {
    for (int i = 3; i >= 0; --i) {
        p[i] = static_cast<uint8_t>(value & 0xFFu);
        value >>= 8;
    }
}

// Cuts text that is too long, and adds no NUL: a shorter text ends in the zeros already in the
// buffer, while one that fills its field has no terminator.
void PutText(uint8_t* p, size_t size, const std::string& text) {
    std::memcpy(p, text.data(), std::min(size, text.size()));
}

// The NUL-terminated text at `pos`, bounded by `end`; moves `pos` past the NUL.
std::string NextText(const uint8_t* data, size_t end, size_t* pos) {
    std::string text;
    while (*pos < end && data[*pos] != 0) text.push_back(static_cast<char>(data[(*pos)++]));
    if (*pos < end) ++*pos;
    return text;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseSimRequest(const uint8_t* data, size_t length, SimRequest* out) {
    if (length < kRequestMagicSize || std::memcmp(data, kRequestMagic, kRequestMagicSize) != 0) {
        return false;
    }
    *out = SimRequest{};
    // Bytes beyond kRequestSize are ignored. `end` is at least the magic's size, so the ranges
    // below are valid, if perhaps empty.
    const size_t end = std::min(length, kRequestSize);
    // Any non-zero byte after the magic makes it a configure request; the magic alone or padded
    // with zeros is a plain one.
    out->configure = std::any_of(data + kRequestMagicSize, data + end, [](uint8_t b) { return b; });
    if (!out->configure) return true;
    // The texts follow each other in this order, each ended by a NUL. Those missing from a short
    // datagram come out empty.
    size_t pos = kRequestMagicSize;
    out->password = NextText(data, end, &pos);
    out->macText = NextText(data, end, &pos);
    out->macValid = ParseMacText(out->macText, out->mac);
    const std::string ip = NextText(data, end, &pos);
    const std::string netmask = NextText(data, end, &pos);
    const std::string gateway = NextText(data, end, &pos);
    // Stops at the first bad address, so the ones after it keep 0; use the three only when
    // addressesValid is set.
    out->addressesValid = ParseAddress(ip, &out->ip) && ParseAddress(netmask, &out->netmask) &&
                          ParseAddress(gateway, &out->gateway);
    return true;
}

std::vector<uint8_t> BuildSimReply(const SimDevice& device, int status) {
    // At least 210 bytes are allocated so that every field write fits; the resize below then sets
    // the wanted length. Length 100 cuts the reply inside the version text, 300 adds 90 zeros.
    std::vector<uint8_t> reply(std::max(device.reply.length, kReplyFieldsEnd), 0);
    std::memcpy(reply.data(), "MAC:", 4);
    std::memcpy(reply.data() + kMacAt, device.mac, 6);
    PutText(reply.data() + kVersionAt, kVersionSize, device.version);
    PutText(reply.data() + kStatusAt, kStatusSize, std::to_string(status));
    PutBigEndian(reply.data() + kNetmaskAt, device.netmask);
    PutBigEndian(reply.data() + kGatewayAt, device.gateway);
    PutText(reply.data() + kNameAt, kNameSize, device.dhcpName);
    PutText(reply.data() + kTimeAt, kTimeSize, device.time);
    reply.resize(device.reply.length);
    return reply;
}

std::vector<uint8_t> BuildJunkDatagram() {
    static const char kJunk[] = "JUNK: not a device reply";
    // sizeof counts the NUL, so it is sent as well.
    return std::vector<uint8_t>(kJunk, kJunk + sizeof kJunk);
}

bool ParseMacText(const std::string& text, uint8_t* mac) {
    // Six pairs and five separators: 6 * 2 + 5 = 17.
    if (text.size() != 17) return false;
    for (size_t i = 0; i < 6; ++i) {
        const size_t at = i * 3;
        const int high = HexValue(text[at]);
        const int low = HexValue(text[at + 1]);
        if (high < 0 || low < 0) return false;
        if (i < 5 && text[at + 2] != ':' && text[at + 2] != '.' && text[at + 2] != '-') {
            return false;
        }
        // Bytes are stored as they are read, so a text that fails later leaves the first ones
        // changed.
        mac[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

std::string MacText(const uint8_t* mac) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2],
                  mac[3], mac[4], mac[5]);
    return text;
}

bool ParseAddress(const std::string& text, uint32_t* address) {
    return platform::ParseIPv4(text.c_str(), address);
}

std::string AddressText(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFFu) + "." +
           std::to_string((address >> 8) & 0xFFu) + "." + std::to_string(address & 0xFFu);
}

}  // namespace sim
