/*
 * Checks the address and ports a new CEndpoints holds, how ApplyOption overrides them from an
 * option's name and text, and which texts ParseIPv4 accepts. Addresses are plain numbers with the
 * first part of the dotted form in the highest byte. A refused option must return false and give a
 * message.
 */
#include "platform/endpoints.h"

#include <gtest/gtest.h>

#include "platform/socket_api.h"

namespace {

TEST(Endpoints, DefaultsAreTheDevicesOwn) {
    const platform::CEndpoints endpoints;
    EXPECT_EQ(endpoints.broadcast, 0xFFFFFFFFu);
    EXPECT_EQ(endpoints.devicePort, 1532);
    EXPECT_EQ(endpoints.localPort, 1532);
}

TEST(Endpoints, AcceptsValidOverrides) {
    platform::CEndpoints endpoints;
    std::string error;
    ASSERT_TRUE(endpoints.ApplyOption("--broadcast", "127.255.255.255", &error)) << error;
    ASSERT_TRUE(endpoints.ApplyOption("--port", "40000", &error)) << error;
    // Zero is accepted for the local port, while --port refuses it in the next test.
    ASSERT_TRUE(endpoints.ApplyOption("--local-port", "0", &error)) << error;
    EXPECT_EQ(endpoints.broadcast, 0x7FFFFFFFu);
    EXPECT_EQ(endpoints.devicePort, 40000);
    EXPECT_EQ(endpoints.localPort, 0);
}

// Several rows lie just past a limit: 256 does not fit a byte, and 65536 is one more than a 16-bit
// port can hold. The last row has an option name that is not known.
TEST(Endpoints, RefusesBadValuesWithAMessageAndKeepsTheOldValue) {
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {{"--broadcast", "256.0.0.1"},
                 {"--broadcast", "1.2.3"},
                 {"--broadcast", ""},
                 {"--broadcast", "1.2.3.4 "},
                 {"--port", "0"},
                 {"--port", "65536"},
                 {"--port", "-1"},
                 {"--port", "12a"},
                 {"--local-port", "70000"},
                 {"--timeout", "3"}};
    for (const Case& c : cases) {
        // Each row gets a new object, so the old value to be kept is the default.
        platform::CEndpoints endpoints;
        std::string error;
        EXPECT_FALSE(endpoints.ApplyOption(c.name, c.value, &error)) << c.name << " " << c.value;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(endpoints.devicePort, 1532);
        EXPECT_EQ(endpoints.broadcast, 0xFFFFFFFFu);
    }
}

TEST(ParseIPv4, DottedQuadsOnly) {
    uint32_t address = 0;
    EXPECT_TRUE(platform::ParseIPv4("192.168.1.20", &address));
    // 192, 168, 1 and 20 are C0, A8, 01 and 14 in hexadecimal.
    EXPECT_EQ(address, 0xC0A80114u);
    EXPECT_TRUE(platform::ParseIPv4("0.0.0.0", &address));
    EXPECT_EQ(address, 0u);
    for (const char* bad : {"192.168.1", "192.168.1.20.1", "1..2.3", "a.b.c.d", "1.2.3.0400", ""}) {
        EXPECT_FALSE(platform::ParseIPv4(bad, &address)) << bad;
    }
}

}  // namespace
