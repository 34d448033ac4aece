#include "discovery/model/device_info.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/address_text.h"
#include "platform/byte_order.h"
#include "platform/utc_time.h"

namespace {

// A text field: its bytes up to the first NUL (at most `size`), one trailing '#' removed.
std::string ReadHashField(const uint8_t* field, size_t size) {
    const auto* begin = reinterpret_cast<const char*>(field);
    std::string text(begin, strnlen(begin, size));
    if (!text.empty() && text.back() == '#') text.pop_back();
    return text;
}

// The C library's atoi on a bounded field, as glibc has it: strtol's reading (white space, a
// sign, digits; no digits give 0; a value beyond the 64-bit range sticks at its end) with the low
// 32 bits kept.
int32_t ReadDecimal(const uint8_t* field, size_t size) {
    constexpr uint64_t kLongMax = uint64_t{1} << 63;  // one past LONG_MAX; LONG_MIN's magnitude
    size_t i = 0;
    auto isSpace = [](uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < size && isSpace(field[i])) ++i;
    bool negative = false;
    if (i < size && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    uint64_t magnitude = 0;
    while (i < size && field[i] >= '0' && field[i] <= '9') {
        const auto digit = static_cast<uint64_t>(field[i] - '0');
        magnitude = magnitude > (kLongMax - digit) / 10 ? kLongMax : magnitude * 10 + digit;
        ++i;
    }
    uint64_t value = 0;  // strtol's result in two's complement
    if (negative) {
        value = 0 - magnitude;  // LONG_MIN at most
    } else {
        value = std::min<uint64_t>(magnitude, kLongMax - 1);  // LONG_MAX at most
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// The "%u" conversion of sscanf on a text: white space, an optional sign, digits, with the
// value wrapping modulo 2^32. Returns false when no number could be read.
bool ReadUnsigned(const std::string& text, uint32_t* value) {
    size_t i = 0;
    while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) != nullptr) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    uint32_t result = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        result = result * 10u + static_cast<uint32_t>(text[i] - '0');
        ++i;
    }
    *value = negative ? 0u - result : result;
    return true;
}

}  // namespace

CDeviceInfo::CDeviceInfo(uint32_t senderIp, const uint8_t* buffer, size_t received)
    : m_ip(senderIp) {
    // Work on a private zero-padded copy so that no field can be read past the datagram.
    uint8_t reply[REPLY_BUFFER_SIZE + 1] = {};
    if (buffer != nullptr) std::memcpy(reply, buffer, std::min(received, REPLY_BUFFER_SIZE));
    namespace L = reply_layout;
    std::memcpy(m_mac, reply + L::kMacOffset, sizeof m_mac);
    m_netmask = platform::ReadBigEndian32(reply + L::kNetmaskOffset);
    m_gateway = platform::ReadBigEndian32(reply + L::kGatewayOffset);
    m_status = ReadDecimal(reply + L::kStatusOffset, REPLY_BUFFER_SIZE - L::kStatusOffset);
    // The version runs to the first NUL; the extra zero byte of `reply` ends it at the latest.
    m_version = reinterpret_cast<const char*>(reply + L::kVersionOffset);
    m_dhcpName = ReadHashField(reply + L::kDhcpNameOffset, L::kDhcpNameSize);
    const std::string timeText = ReadHashField(reply + L::kTimeOffset, L::kTimeSize);
    uint32_t time = 0;
    if (!timeText.empty() && ReadUnsigned(timeText, &time)) m_time = time;
}

void CDeviceInfo::GetMac(uint8_t* mac) const {
    if (mac != nullptr) std::memcpy(mac, m_mac, sizeof m_mac);
}

std::string CDeviceInfo::GetMacText() const { return MacText(m_mac); }

std::string CDeviceInfo::GetIpText() const {
    if (IsUnconfigured()) return "<UNCONFIGURED>";
    return FormatAddress(m_ip);
}

std::string CDeviceInfo::GetNetmaskText() const { return FormatAddress(m_netmask); }

std::string CDeviceInfo::GetGatewayText() const { return FormatAddress(m_gateway); }

std::string CDeviceInfo::StatusWord(int32_t status) {
    if (status == 0 || status == 2) return "OK";
    if (status == kStatusWrongPassword) return "Wrong Password";
    return "Unknown Status";
}

std::string CDeviceInfo::GetTimeText() const {
    if (m_time == 0 || m_time >= 0x80000000u) return "";
    const std::time_t seconds = static_cast<std::time_t>(m_time);
    std::tm broken{};
    if (!platform::ToUtc(seconds, &broken)) return "";
    char text[32];
    if (std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &broken) == 0) return "";
    return text;
}

std::string CDeviceInfo::FormatAddress(uint32_t address) {
    return address == 0 ? std::string() : DottedAddress(address);
}
