// The window programs' command line.
#include <gtest/gtest.h>

#include "discovery/scan_reach.h"
#include "gui/shared/window_options.h"
#include "platform/endpoints.h"

namespace {

using Outcome = CWindowOptions::Outcome;

TEST(WindowOptionsTest, HelpAndVersionAreFoundOutsideOptionValues) {
    const std::pair<std::vector<std::string>, Outcome> cases[] = {
        {{"kandrel"}, Outcome::Run},
        {{"kandrel", "--help"}, Outcome::Help},
        {{"kandrel", "-h"}, Outcome::Help},
        {{"kandrel", "--port", "1600", "--version"}, Outcome::Version},
        {{"kandrel", "--interface", "--help"}, Outcome::Run},
        {{"kandrel", "--interface", "--help", "--help"}, Outcome::Help},
    };
    for (const auto& [args, outcome] : cases)
        EXPECT_EQ(CWindowOptions::FindEarlyAnswer(args), outcome) << args.back();
}

TEST(WindowOptionsTest, AppliesEndpointsAndInterfacesAndRefusesTheRest) {
    const platform::CEndpoints savedEndpoints = platform::g_endpoints;
    const CScanReach savedReach = CScanReach::Current();
    std::string error;
    EXPECT_EQ(CWindowOptions::Apply({"kandrel", "--broadcast", "127.255.255.255", "--port", "1600",
                                     "--interface", "eth1"},
                                    &error),
              Outcome::Run)
        << error;
    EXPECT_EQ(platform::g_endpoints.broadcast, 0x7FFFFFFFu);
    EXPECT_EQ(platform::g_endpoints.devicePort, 1600);
    EXPECT_EQ(CScanReach::Current().interfaces, (std::vector<std::string>{"eth1"}));
    EXPECT_EQ(CWindowOptions::Apply({"kandrel", "--colour"}, &error), Outcome::Error);
    EXPECT_EQ(error, "unknown option or missing value: --colour");
    EXPECT_EQ(CWindowOptions::Apply({"kandrel", "--port"}, &error), Outcome::Error);
    EXPECT_EQ(CWindowOptions::Apply({"kandrel", "--port", "many"}, &error), Outcome::Error);
    EXPECT_FALSE(error.empty());
    platform::g_endpoints = savedEndpoints;
    CScanReach::SetCurrent(savedReach);
}

}  // namespace
