/*
 * Checks how command-line text turns into platform::CEndpoints: first the defaults, then single
 * options through Apply, then a whole parsed COptionSet through ApplyAll. Interface names take
 * another path, since Interfaces collects them into a list of their own. The tests work on local
 * endpoints objects, so there is no shared state to restore. The last test covers the IPv4 parser
 * by itself.
 */
#include "options/endpoint_options.h"

#include <gtest/gtest.h>

#include "options/option_set.h"
#include "platform/address_text.h"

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
    ASSERT_TRUE(CEndpointOptions::Apply("--broadcast", "127.255.255.255", &endpoints, &error))
        << error;
    ASSERT_TRUE(CEndpointOptions::Apply("--port", "40000", &endpoints, &error)) << error;
    // Zero is allowed for the local port only; the next test expects "--port 0" to be refused.
    ASSERT_TRUE(CEndpointOptions::Apply("--local-port", "0", &endpoints, &error)) << error;
    EXPECT_EQ(endpoints.broadcast, 0x7FFFFFFFu);
    EXPECT_EQ(endpoints.devicePort, 40000);
    EXPECT_EQ(endpoints.localPort, 0);
}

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
        platform::CEndpoints endpoints;
        std::string error;
        EXPECT_FALSE(CEndpointOptions::Apply(c.name, c.value, &endpoints, &error))
            << c.name << " " << c.value;
        EXPECT_FALSE(error.empty());
        // Each row starts from fresh endpoints, so finding the defaults here shows that the
        // refused value was not written.
        EXPECT_EQ(endpoints.devicePort, 1532);
        EXPECT_EQ(endpoints.broadcast, 0xFFFFFFFFu);
    }
}

TEST(Endpoints, EachProgramDeclaresTheOnesItTakes) {
    std::vector<std::string> names;
    for (const OptionDecl& decl : CEndpointOptions::Decls()) names.push_back(decl.names);
    EXPECT_EQ(names, (std::vector<std::string>{"--broadcast", "--port", "--local-port",
                                               "-i,--interface"}));
    // Without an argument all four options are declared; kPort narrows the list to that one.
    const auto portOnly = CEndpointOptions::Decls(CEndpointOptions::kPort);
    ASSERT_EQ(portOnly.size(), 1u);
    EXPECT_EQ(portOnly[0].LongName(), "--port");
}

TEST(Endpoints, AppliedFromParsedOptionsAndInterfacesInOrder) {
    COptionSet options("test");
    options.Add(CEndpointOptions::Decls());
    std::string error;
    ASSERT_TRUE(options.Parse(
        {"-i", "eth0", "--port=40000", "--interface", "eth1", "--broadcast", "127.255.255.255"},
        &error))
        << error;
    platform::CEndpoints endpoints;
    // Needs options that have been parsed already, and changes only the endpoints that were given:
    // the local port below is still 1532.
    ASSERT_TRUE(CEndpointOptions::ApplyAll(options, &endpoints, &error)) << error;
    EXPECT_EQ(endpoints.devicePort, 40000);
    EXPECT_EQ(endpoints.broadcast, 0x7FFFFFFFu);
    EXPECT_EQ(endpoints.localPort, 1532);
    std::vector<std::string> interfaces;
    ASSERT_TRUE(CEndpointOptions::Interfaces(options, &interfaces, &error));
    // Both spellings of the option feed one list, in the order of the command line.
    EXPECT_EQ(interfaces, (std::vector<std::string>{"eth0", "eth1"}));

    COptionSet empty("test");
    empty.Add(CEndpointOptions::Decls());
    // An empty value after "=" counts as a missing one, so Parse already fails and Interfaces is
    // not needed to catch it.
    EXPECT_FALSE(empty.Parse({"--interface="}, &error));
    EXPECT_EQ(error, "--interface needs a value");
}

TEST(ParseIPv4, DottedQuadsOnly) {
    uint32_t address = 0;
    EXPECT_TRUE(platform::ParseIPv4("192.168.1.20", &address));
    // One byte for each part: 192 is C0, 168 is A8, 1 is 01 and 20 is 14.
    EXPECT_EQ(address, 0xC0A80114u);
    // A valid address whose value is 0, so success has to be read from the returned bool and not
    // from the number.
    EXPECT_TRUE(platform::ParseIPv4("0.0.0.0", &address));
    EXPECT_EQ(address, 0u);
    // Covers too few and too many parts, an empty part, letters, a last part of four digits, and
    // empty text.
    for (const char* bad : {"192.168.1", "192.168.1.20.1", "1..2.3", "a.b.c.d", "1.2.3.0400", ""}) {
        EXPECT_FALSE(platform::ParseIPv4(bad, &address)) << bad;
    }
}

}  // namespace
