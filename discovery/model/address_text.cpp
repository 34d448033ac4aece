#include "discovery/model/address_text.h"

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
    std::string text(17, separator);
    for (size_t i = 0; i < 6; ++i) {
        text[i * 3] = kHex[mac[i] >> 4];
        text[i * 3 + 1] = kHex[mac[i] & 0x0F];
    }
    return text;
}
