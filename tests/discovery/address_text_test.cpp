/*
 * Checks, row by row, that an address number is written as dotted text from its top byte down, and
 * that six MAC bytes become pairs of upper-case hex digits joined by a chosen separator.
 */
#include "platform/address_text.h"

#include <gtest/gtest.h>

namespace {

struct DottedCase {
    const char* name;
    uint32_t address;
    const char* text;
};

TEST(AddressTextTest, DottedAddress) {
    // For example 0xC0A80114 splits into C0, A8, 01 and 14, giving 192.168.1.20. The rows with a
    // single byte set would expose a reversed byte order.
    const DottedCase cases[] = {
        {"zero", 0, "0.0.0.0"},
        {"loopback", 0x7F000001u, "127.0.0.1"},
        {"private", 0xC0A80114u, "192.168.1.20"},
        {"all ones", 0xFFFFFFFFu, "255.255.255.255"},
        {"high byte set, rest zero", 0x80000000u, "128.0.0.0"},
        {"lowest byte only", 0x000000FFu, "0.0.0.255"},
    };
    for (const DottedCase& c : cases) EXPECT_EQ(DottedAddress(c.address), c.text) << c.name;
}

struct MacCase {
    const char* name;
    uint8_t mac[6];
    char separator;
    const char* text;
};

TEST(AddressTextTest, MacText) {
    const MacCase cases[] = {
        {"colons by default", {0x02, 0x00, 0x00, 0x04, 0x00, 0x01}, ':', "02:00:00:04:00:01"},
        {"upper-case hex digits", {0xab, 0xcd, 0xef, 0x0a, 0xf0, 0x9c}, ':', "AB:CD:EF:0A:F0:9C"},
        {"dots as the configure request writes them",
         {0x00, 0x11, 0x22, 0x33, 0x44, 0xFF},
         '.',
         "00.11.22.33.44.FF"},
        {"all zero", {0, 0, 0, 0, 0, 0}, '-', "00-00-00-00-00-00"},
    };
    for (const MacCase& c : cases) EXPECT_EQ(MacText(c.mac, c.separator), c.text) << c.name;
    const uint8_t mac[6] = {0x02, 0x00, 0x00, 0x04, 0x00, 0x01};
    // Leaving the separator out must give colons.
    EXPECT_EQ(MacText(mac), "02:00:00:04:00:01");
}

}  // namespace
