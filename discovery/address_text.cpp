/*
 * Writes an IPv4 address (most significant byte first) and a 6-byte MAC as text in fixed stack
 * buffers.
 */
#include "discovery/address_text.h"

#include <cstdio>

std::string DottedAddress(uint32_t address) {
    // Longest text: 12 digits, 3 dots and the terminator, 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFFu,
                  (address >> 16) & 0xFFu, (address >> 8) & 0xFFu, address & 0xFFu);
    return text;
}

std::string MacText(const uint8_t* mac, char separator) {
    // 12 hex digits, 5 separators and the terminator.
    char text[18];
    std::snprintf(text, sizeof text, "%02X%c%02X%c%02X%c%02X%c%02X%c%02X", unsigned{mac[0]},
                  separator, unsigned{mac[1]}, separator, unsigned{mac[2]}, separator,
                  unsigned{mac[3]}, separator, unsigned{mac[4]}, separator, unsigned{mac[5]});
    return text;
}
