// The window programs' command line.
#include <gtest/gtest.h>

#include "discovery/scan/scan_reach.h"
#include "gui/shared/window_options.h"
#include "platform/endpoints.h"

namespace {

using Outcome = CWindowOptions::Outcome;

TEST(WindowOptionsTest, HelpAndVersionAreFoundOutsideOptionValues) {
    // A word that follows an option taking a value is that option's value, even if it looks like
    // an option. So "--interface --help" runs the program, and only a second "--help" asks for
    // help. After "--" nothing counts as an option any more.
    const std::pair<std::vector<std::string>, Outcome> cases[] = {
        {{"kandrel"}, Outcome::Run},
        {{"kandrel", "--help"}, Outcome::Help},
        {{"kandrel", "-h"}, Outcome::Help},
        {{"kandrel", "--port", "1600", "--version"}, Outcome::Version},
        {{"kandrel", "--interface", "--help"}, Outcome::Run},
        {{"kandrel", "--interface", "--help", "--help"}, Outcome::Help},
        {{"kandrel", "-V"}, Outcome::Version},
        {{"kandrel", "-i", "--version"}, Outcome::Run},
        {{"kandrel", "--", "--help"}, Outcome::Run},
    };
    for (const auto& [args, outcome] : cases)
        EXPECT_EQ(CWindowOptions::FindEarlyAnswer(args), outcome) << args.back();
}

TEST(WindowOptionsTest, AppliesEndpointsAndInterfacesAndRefusesTheRest) {
    // Apply writes to the endpoints and the scan reach of the whole process, so both are saved
    // here for the tests that run later.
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
    EXPECT_EQ(error, "unknown option '--colour'");
    EXPECT_EQ(CWindowOptions::Apply({"kandrel", "stray"}, &error), Outcome::Error);
    EXPECT_EQ(error, "unexpected argument 'stray'");
    // A missing value and one that is not a number are both refused, as is an empty interface name
    // further down.
    EXPECT_EQ(CWindowOptions::Apply({"kandrel", "--port"}, &error), Outcome::Error);
    EXPECT_EQ(CWindowOptions::Apply({"kandrel", "--port", "many"}, &error), Outcome::Error);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(CWindowOptions::Apply({"kandrel", "--interface", ""}, &error), Outcome::Error);
    EXPECT_FALSE(error.empty());
    // The checks above are all EXPECTs, which let the test go on after a failure, so this restore
    // is still reached.
    platform::g_endpoints = savedEndpoints;
    CScanReach::SetCurrent(savedReach);
}

TEST(WindowOptionsTest, HelpNamesEveryOptionAndTheFooter) {
    // The footer is the caller's own text and has to appear in the help unchanged.
    const std::string help = CWindowOptions::HelpText("Toolkit options too.");
    for (const char* name :
         {"--broadcast", "--port", "--local-port", "--interface", "--help", "--version"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
    EXPECT_NE(help.find("Toolkit options too."), std::string::npos);
}

}  // namespace
