/*
 * Converts IPv4 and MAC addresses to text and back. IPv4 values are host-order numbers with the
 * first dotted part in the top byte, so ParseIPv4 reads back what DottedAddress writes. Both
 * readers demand that the whole text match; ParseIPv4 stores its result only on success, whereas
 * ParseMacText fills `mac` pair by pair.
 */
#include "platform/address_text.h"

#include <cstdio>

std::string DottedAddress(uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFFu,
                  (address >> 16) & 0xFFu, (address >> 8) & 0xFFu, address & 0xFFu);
    return text;
}

std::string MacText(const uint8_t* mac, char separator) {
    // "%02X" and the separator, written by hand: lists format this for every row they look up.
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Six pairs and five separators make 17 characters. Filled with separators first, the text
    // only needs its digits, at i * 3 and i * 3 + 1.
    std::string text(17, separator);
    for (size_t i = 0; i < 6; ++i) {
        text[i * 3] = kHex[mac[i] >> 4];
        text[i * 3 + 1] = kHex[mac[i] & 0x0F];
    }
    return text;
}

bool ParseMacText(const std::string& text, uint8_t* mac) {
    // Every index used below relies on this exact length.
    if (text.size() != 17) return false;
    const char separator = text[2];
    if (separator != ':' && separator != '-') return false;
    for (size_t i = 0; i < 6; ++i) {
        unsigned value = 0;
        for (size_t j = 0; j < 2; ++j) {
            const char c = text[i * 3 + j];
            const int digit = (c >= '0' && c <= '9')   ? c - '0'
                              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : -1;
            if (digit < 0) return false;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        if (i < 5 && text[i * 3 + 2] != separator) return false;
        mac[i] = static_cast<uint8_t>(value);
    }
    return true;
}

namespace platform {

bool ParseIPv4(const char* text, uint32_t* address) {
    if (text == nullptr || address == nullptr) return false;
    uint32_t value = 0;
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
        if (*p < '0' || *p > '9') return false;
        uint32_t number = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            number = number * 10 + static_cast<uint32_t>(*p - '0');
            // Checking after each digit keeps `number` from overflowing and refuses "256" as well
            // as "0001". Leading zeros stay decimal: "010" is 10.
            if (++digits > 3 || number > 255) return false;
            ++p;
        }
        value = (value << 8) | number;
        if (part < 3) {
            if (*p != '.') return false;
            ++p;
        }
    }
    if (*p != '\0') return false;
    *address = value;
    return true;
}

}  // namespace platform
