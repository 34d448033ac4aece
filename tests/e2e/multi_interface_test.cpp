// End to end over several interfaces and a router: the unmodified kandrel-cli with its default
// endpoints in a namespace with two interfaces (198.18.1.1/24, 198.18.2.1/24) and no default
// route; kandrel-devsim in a namespace on each, the first one also holding a device with an
// address of the second interface's subnet, the second one a device outside 198.18.2.0/24; a router
// namespace forwarding 198.18.2.0/24 to 198.18.20.0/24, with devices there. What each simulator
// logs is the capture of what reached its namespace. Needs root; the namespaces get names unique to
// this process and are always removed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;

// One row of a JSON scan. Tests compare complete rows, so each expected row states all five
// values.
struct Listed {
    std::string mac;
    std::string ip;
    // The interface of the tool on which the device answered.
    std::string interface;
    bool inSubnet;
    // Set on each of the devices that share an address, not just on the later one.
    bool conflict;
    bool operator==(const Listed&) const = default;
};

// Found by the test library through the argument's namespace; it makes a failed comparison show
// readable rows.
void PrintTo(const Listed& item, std::ostream* out) {
    *out << item.mac << " " << item.ip << " " << item.interface << " in_subnet=" << item.inSubnet
         << " ip_conflict=" << item.conflict;
}

// Builds the network anew for each test, so an address assigned in one test is not seen by the
// next. The tool's first interface leads to side A; the second leads to a bridge on side B, which
// also joins the router, and behind the router lies the routed side. The three simulators run
// until TearDown.
class MultiInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test body, but TearDown still runs, then with no namespace to
        // remove.
        if (geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
        // Even with a seven-digit process id such as 4194304 the longest link name, km4194304br,
        // has 11 characters.
        const std::string id = std::to_string(getpid());
        const std::string ns = "km" + id;
        m_tool = ns + "t";
        m_sideA = ns + "a";
        m_sideB = ns + "b";
        m_router = ns + "r";
        m_routed = ns + "c";
        m_if1 = "km" + id + "1";  // link names: at most 15 characters
        m_if2 = "km" + id + "2";
        // The first namespace doubles as a probe: a refusal skips the test instead of failing it.
        // From here on a refused command is a failure.
        if (!Ip({"netns", "add", m_tool}, false)) {
            GTEST_SKIP() << "cannot create a network namespace (no CAP_SYS_ADMIN or no ip tool)";
        }
        m_created.push_back(m_tool);
        // Each name is recorded as soon as its namespace exists, so TearDown can clean up after an
        // assertion that leaves SetUp halfway.
        for (const std::string& name : {m_sideA, m_sideB, m_router, m_routed}) {
            ASSERT_TRUE(Ip({"netns", "add", name}));
            m_created.push_back(name);
        }
        // This is the same text as m_sideA. Links and namespaces are named separately, so the two
        // do not clash; the same goes for peerB and routedEnd.
        const std::string peerA = "km" + id + "a";
        const std::string peerB = "km" + id + "b";
        const std::string toRouter = "km" + id + "x";
        const std::string fromSide = "km" + id + "y";
        const std::string toRouted = "km" + id + "z";
        const std::string routedEnd = "km" + id + "c";
        const std::string bridge = "km" + id + "br";
        ASSERT_TRUE(Veth(m_if1, m_tool, peerA, m_sideA));
        ASSERT_TRUE(Veth(m_if2, m_tool, peerB, m_sideB));
        ASSERT_TRUE(Veth(toRouter, m_sideB, fromSide, m_router));
        ASSERT_TRUE(Veth(toRouted, m_router, routedEnd, m_routed));
        // Run from top to bottom, and the order matters: the bridge must exist before links join
        // it, and a route is accepted only once the interface towards its gateway has an address
        // and is up. The addresses marked as being for after configure or assign are present from
        // the start, because nothing adds addresses to a namespace later.
        const std::vector<std::vector<std::string>> setup = {
            // The tool: two interfaces, no default route, a route to the routed subnet.
            {"-n", m_tool, "addr", "add", "198.18.1.1/24", "dev", m_if1},
            {"-n", m_tool, "addr", "add", "198.18.2.1/24", "dev", m_if2},
            {"-n", m_tool, "link", "set", "lo", "up"},
            {"-n", m_tool, "link", "set", m_if1, "up"},
            {"-n", m_tool, "link", "set", m_if2, "up"},
            {"-n", m_tool, "route", "add", "198.18.20.0/24", "via", "198.18.2.254"},
            // Side A: three devices, two of them on one address.
            {"-n", m_sideA, "addr", "add", "198.18.1.2/24", "dev", peerA},
            {"-n", m_sideA, "addr", "add", "198.18.1.10/32", "dev", peerA},
            {"-n", m_sideA, "addr", "add", "198.18.1.20/32", "dev", peerA},
            {"-n", m_sideA, "addr", "add", "198.18.1.60/32", "dev", peerA},  // after assign
            {"-n", m_sideA, "addr", "add", "198.18.2.77/32", "dev", peerA},  // the other subnet
            {"-n", m_sideA, "link", "set", "lo", "up"},
            {"-n", m_sideA, "link", "set", peerA, "up"},
            // Side B: a bridge joining the tool's second interface and the router; a device in
            // the subnet and one outside it that still hears the broadcast.
            {"-n", m_sideB, "link", "add", bridge, "type", "bridge"},
            {"-n", m_sideB, "link", "set", peerB, "master", bridge},
            {"-n", m_sideB, "link", "set", toRouter, "master", bridge},
            {"-n", m_sideB, "addr", "add", "198.18.2.2/24", "dev", bridge},
            {"-n", m_sideB, "addr", "add", "198.18.2.10/32", "dev", bridge},
            {"-n", m_sideB, "addr", "add", "198.18.2.50/32", "dev", bridge},  // after configure
            {"-n", m_sideB, "addr", "add", "198.18.2.60/32", "dev", bridge},  // after assign
            {"-n", m_sideB, "addr", "add", "198.18.3.5/32", "dev", bridge},
            {"-n", m_sideB, "link", "set", "lo", "up"},
            {"-n", m_sideB, "link", "set", peerB, "up"},
            {"-n", m_sideB, "link", "set", toRouter, "up"},
            {"-n", m_sideB, "link", "set", bridge, "up"},
            // The router between 198.18.2.0/24 and 198.18.20.0/24.
            {"-n", m_router, "addr", "add", "198.18.2.254/24", "dev", fromSide},
            {"-n", m_router, "addr", "add", "198.18.20.254/24", "dev", toRouted},
            {"-n", m_router, "link", "set", "lo", "up"},
            {"-n", m_router, "link", "set", fromSide, "up"},
            {"-n", m_router, "link", "set", toRouted, "up"},
            // Behind the router: two devices.
            {"-n", m_routed, "addr", "add", "198.18.20.2/24", "dev", routedEnd},
            {"-n", m_routed, "addr", "add", "198.18.20.10/32", "dev", routedEnd},
            {"-n", m_routed, "addr", "add", "198.18.20.11/32", "dev", routedEnd},
            {"-n", m_routed, "link", "set", "lo", "up"},
            {"-n", m_routed, "link", "set", routedEnd, "up"},
            {"-n", m_routed, "route", "add", "default", "via", "198.18.20.254"},
        };
        // Stops at the first refused command. The two words printed, such as "add" and the
        // address, help to find the entry.
        for (const auto& args : setup) ASSERT_TRUE(Ip(args)) << args[3] << " " << args[4];
        ASSERT_TRUE(Sysctl(m_router, "net.ipv4.ip_forward=1"));
        // The devices outside their interface's subnet answer from addresses the tool routes
        // elsewhere or not at all.
        for (const std::string& conf : {std::string("all"), std::string("default"), m_if1, m_if2}) {
            ASSERT_TRUE(Sysctl(m_tool, "net.ipv4.conf." + conf + ".rp_filter=0"));
        }

        ASSERT_TRUE(StartSim(m_simA, m_sideA,
                             {Device(0xA1, "198.18.1.10"), Device(0xA2, "198.18.1.20"),
                              Device(0xA3, "198.18.1.20"), Device(0xA4, "198.18.2.77")}));
        ASSERT_TRUE(
            StartSim(m_simB, m_sideB, {Device(0xB1, "198.18.2.10"), Device(0xB2, "198.18.3.5")}));
        ASSERT_TRUE(StartSim(m_simC, m_routed,
                             {Device(0xC1, "198.18.20.10"), Device(0xC2, "198.18.20.11")}));
    }

    // Simulators stop first, because a process still running in a namespace keeps it alive after
    // its name is deleted. This also runs when SetUp skipped or failed, so Stop may be called on a
    // simulator that was never started.
    void TearDown() override {
        m_simA.Stop();
        m_simB.Stop();
        m_simC.Stop();
        for (const std::string& name : m_created) Ip({"netns", "del", name});
        m_created.clear();
    }

    // Device(0xA1, ...) gets the MAC 02:00:00:00:00:A1, 17 characters and a NUL, which fills the
    // buffer exactly; n must therefore stay at or below 0xFF. The password is the one the
    // configure and assign tests pass on standard input.
    static std::string Device(int n, const char* ip) {
        char mac[18];
        std::snprintf(mac, sizeof mac, "02:00:00:00:00:%02X", n);
        return std::string("mac=") + mac + ",ip=" + ip +
               ",netmask=255.255.255.0,version=NS,dhcp_name=dev,time=60,password=secret";
    }

    // Takes the arguments without the leading "ip" and works on its own copy of them. The failure
    // it adds is not fatal, so TearDown goes on to the next namespace after a refused deletion.
    static bool Ip(std::vector<std::string> args, bool failIfRefused = true) {
        args.insert(args.begin(), "ip");
        const ProcessResult result = RunProcess(args, "", 30s);
        if (result.exitCode != 0 && failIfRefused) ADD_FAILURE() << result.err;
        return result.exitCode == 0;
    }

    // Creates both ends directly in their namespaces with one command, so neither end has to be
    // moved there afterwards.
    static bool Veth(const std::string& a, const std::string& nsA, const std::string& b,
                     const std::string& nsB) {
        return Ip(
            {"link", "add", a, "netns", nsA, "type", "veth", "peer", "name", b, "netns", nsB});
    }

    // Runs inside the namespace, and these network settings belong to a namespace, so the
    // machine's own values stay as they are.
    static bool Sysctl(const std::string& ns, const std::string& setting) {
        const ProcessResult result =
            RunProcess({"ip", "netns", "exec", ns, "sysctl", "-q", "-w", setting}, "", 30s);
        if (result.exitCode != 0) ADD_FAILURE() << setting << ": " << result.err;
        return result.exitCode == 0;
    }

    // Returns true only once the simulator has printed its ready line, within 10 seconds.
    // Otherwise its output is reported and the caller's assertion ends SetUp.
    static bool StartSim(CChildProcess& sim, const std::string& ns,
                         const std::vector<std::string>& devices) {
        std::vector<std::string> argv = {"ip",         "netns", "exec", ns, KANDREL_DEVSIM_PATH,
                                         "--duration", "120"};
        for (const std::string& device : devices) {
            argv.push_back("--device");
            argv.push_back(device);
        }
        if (!sim.Start(argv)) return false;
        const bool ready = sim.WaitForLine("ready port=1532", 10s).has_value();
        EXPECT_TRUE(ready) << sim.Output();
        return ready;
    }

    // kandrel-cli in the tool's namespace, without any endpoint option.
    ProcessResult Cli(const std::vector<std::string>& args, const std::string& input = "") {
        // Needs the name of the tool's namespace, so SetUp must have run. The input becomes the
        // tool's standard input, where the password is read.
        std::vector<std::string> argv = {"ip", "netns", "exec", m_tool, KANDREL_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProcess(argv, input, 60s);
    }

    // A JSON scan's rows, in the list's order.
    std::vector<Listed> Scan(std::vector<std::string> args) {
        // Put in front, so a test passes just the options that follow the subcommand.
        args.insert(args.begin(), {"scan", "--format", "json"});
        const ProcessResult run = Cli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<Listed> rows;
        // Output of a failed run may not be JSON, and parsing it would throw. The empty list makes
        // the caller's comparison fail as well.
        if (run.exitCode != 0) return rows;
        for (const auto& row : nlohmann::json::parse(run.out)) {
            // Filled by position, so the order here must match the order of the fields in Listed.
            rows.push_back(
                {row["mac"], row["ip"], row["interface"], row["in_subnet"], row["ip_conflict"]});
        }
        return rows;
    }

    // Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice
    // in "aaa". Applied to a simulator's output, it counts over everything logged since its start.
    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    std::string m_tool, m_sideA, m_sideB, m_router, m_routed, m_if1, m_if2;
    // The namespaces that exist now, in order of creation; TearDown deletes these and no others.
    std::vector<std::string> m_created;
    CChildProcess m_simA, m_simB, m_simC;
};

TEST_F(MultiInterfaceTest, AScanListsTheDevicesOfBothInterfacesEachWithItsInterface) {
    const Listed a1{"02:00:00:00:00:A1", "198.18.1.10", m_if1, true, false};
    const Listed a2{"02:00:00:00:00:A2", "198.18.1.20", m_if1, true, true};
    const Listed a3{"02:00:00:00:00:A3", "198.18.1.20", m_if1, true, true};
    // In the second interface's subnet, yet it answered on the first: outside.
    const Listed a4{"02:00:00:00:00:A4", "198.18.2.77", m_if1, false, false};
    const Listed b1{"02:00:00:00:00:B1", "198.18.2.10", m_if2, true, false};
    const Listed b2{"02:00:00:00:00:B2", "198.18.3.5", m_if2, false, false};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<Listed> listed;
    };
    const Case cases[] = {
        {"every interface", {}, {a1, a2, a3, b1, a4, b2}},
        {"the first only", {"--interface", m_if1}, {a1, a2, a3, a4}},
        {"the second only", {"--interface", m_if2}, {b1, b2}},
        {"both named", {"--interface", m_if2, "--interface", m_if1}, {a1, a2, a3, b1, a4, b2}},
    };
    for (const Case& c : cases) EXPECT_EQ(Scan(c.args), c.listed) << c.name;
    // The routed devices hear no broadcast.
    EXPECT_EQ(Count(m_simC.Output(), "request from"), 0u) << m_simC.Output();
    // An unknown interface must end in an error that names it, not in an empty list that looks
    // like a network without devices.
    const ProcessResult missing = Cli({"scan", "--interface", "km-none0"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no interface 'km-none0'"), std::string::npos) << missing.err;
}

TEST_F(MultiInterfaceTest, TwoDevicesGivenOneAddressShowTheConflict) {
    const std::vector<Listed> rows = Scan({"--interface", m_if1});
    // Fatal, since the checks below index rows up to 3.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_FALSE(rows[0].conflict) << rows[0].ip;
    EXPECT_EQ(rows[1].ip, rows[2].ip);
    EXPECT_TRUE(rows[1].conflict);
    EXPECT_TRUE(rows[2].conflict);
    EXPECT_FALSE(rows[3].conflict) << rows[3].ip;
}

TEST_F(MultiInterfaceTest, ARangeSearchFindsTheRoutedDevicesTheBroadcastDoesNot) {
    // The counts are taken before the search and compared afterwards, so the check does not depend
    // on what was logged earlier.
    const size_t heardA = Count(m_simA.Output(), "request from");
    const size_t heardB = Count(m_simB.Output(), "request from");
    const std::vector<Listed> rows = Scan({"--range", "198.18.20.0/24"});
    EXPECT_EQ(rows,
              (std::vector<Listed>{{"02:00:00:00:00:C1", "198.18.20.10", m_if2, false, false},
                                   {"02:00:00:00:00:C2", "198.18.20.11", m_if2, false, false}}));
    // No broadcast went out: the other sides heard nothing.
    EXPECT_EQ(Count(m_simA.Output(), "request from"), heardA) << m_simA.Output();
    EXPECT_EQ(Count(m_simB.Output(), "request from"), heardB) << m_simB.Output();
}

TEST_F(MultiInterfaceTest, ConfigureGoesOutOfTheInterfaceItsDeviceWasSeenOn) {
    // The command names the device by MAC alone, so the tool has to search on both interfaces
    // before it knows where to send the new settings. The password arrives as a line on standard
    // input.
    const ProcessResult configure =
        Cli({"configure", "02:00:00:00:00:B1", "--ip", "198.18.2.50", "--netmask", "255.255.255.0",
             "--gateway", "198.18.2.254", "--format", "json"},
            "secret\n");
    ASSERT_EQ(configure.exitCode, 0) << configure.err;
    // The simulator is a separate process whose log may lag behind the tool's exit, hence the wait
    // before the counts are read.
    EXPECT_TRUE(m_simB.WaitForLine("configure applied mac=02:00:00:00:00:B1 ip=198.18.2.50", 5s)
                    .has_value())
        << m_simB.Output();
    // Seen on the second interface only: side A heard plain requests, never the configure one.
    EXPECT_GE(Count(m_simA.Output(), "request from 198.18.1.1:1532 plain"), 1u) << m_simA.Output();
    // Looks for the bare word, so any line about a configure request on side A fails the test,
    // whether it was applied or ignored.
    EXPECT_EQ(Count(m_simA.Output(), "configure"), 0u) << m_simA.Output();
    // Exactly one: a repeated request would fail this too.
    EXPECT_EQ(Count(m_simB.Output(), "request from 198.18.2.1:1532 configure"), 1u)
        << m_simB.Output();

    const std::vector<Listed> rows = Scan({"--interface", m_if2});
    EXPECT_EQ(rows,
              (std::vector<Listed>{{"02:00:00:00:00:B1", "198.18.2.50", m_if2, true, false},
                                   {"02:00:00:00:00:B2", "198.18.3.5", m_if2, false, false}}));
}

TEST_F(MultiInterfaceTest, AssignSendsEachConfigureRequestOutOfItsOwnDevicesInterface) {
    // The process id keeps test processes running at the same time from using one file.
    const std::string csv = "/tmp/km" + std::to_string(getpid()) + "-assign.csv";
    {
        // The enclosing block closes the stream, so the rows are on disk before the tool reads
        // them.
        std::ofstream out(csv);
        // The first row ends in a comma, which leaves its gateway empty; the second one sets the
        // router as gateway.
        out << "mac,ip,netmask,gateway\n"
               "02:00:00:00:00:A1,198.18.1.60,255.255.255.0,\n"
               "02:00:00:00:00:B1,198.18.2.60,255.255.255.0,198.18.2.254\n";
    }
    // One password line serves both devices.
    const ProcessResult assign = Cli({"assign", "--from", csv}, "secret\n");
    // Removed before the assertion, so a failed run leaves no file behind.
    std::remove(csv.c_str());
    ASSERT_EQ(assign.exitCode, 0) << assign.out << assign.err;
    EXPECT_TRUE(m_simA.WaitForLine("configure applied mac=02:00:00:00:00:A1 ip=198.18.1.60", 5s)
                    .has_value())
        << m_simA.Output();
    // Both sides are waited for before any count is read, so each log already holds its own
    // device's request.
    EXPECT_TRUE(m_simB.WaitForLine("configure applied mac=02:00:00:00:00:B1 ip=198.18.2.60", 5s)
                    .has_value())
        << m_simB.Output();
    // Each side heard its own device's configure request only.
    EXPECT_EQ(Count(m_simA.Output(), "request from 198.18.1.1:1532 configure"), 1u)
        << m_simA.Output();
    EXPECT_EQ(Count(m_simA.Output(), "configure ignored"), 0u) << m_simA.Output();
    EXPECT_EQ(Count(m_simB.Output(), "request from 198.18.2.1:1532 configure"), 1u)
        << m_simB.Output();
    EXPECT_EQ(Count(m_simB.Output(), "configure ignored"), 0u) << m_simB.Output();
}

}  // namespace
