// End to end: the unmodified kandrel-cli with its default endpoints (255.255.255.255, port 1532)
// in one network namespace finds and configures devices that kandrel-devsim plays in another.
// Needs root; the namespaces get names unique to this process and are always removed.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;

class NetnsTest : public ::testing::Test {
protected:
    // A skip or a failed ASSERT in here keeps the test body from running, but TearDown still runs,
    // so it has to cope with a half-finished setup.
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to create network namespaces";
        const std::string id = std::to_string(getpid());
        m_tool = "kq" + id + "t";
        m_sim = "kq" + id + "s";
        // Linux limits an interface name to 15 characters: the four fixed letters leave 11 for the
        // process id. Kept as a member because the scan prints it in its interface column.
        m_vethTool = "kqv" + id + "t";  // at most 15 characters
        const std::string& vethTool = m_vethTool;
        const std::string vethSim = "kqv" + id + "s";
        // A refusal of this first command means the machine can't run the test, hence a skip. Once
        // it has worked, the later commands are asserted.
        if (!Ip({"netns", "add", m_tool}, false)) {
            GTEST_SKIP() << "cannot create a network namespace (no CAP_SYS_ADMIN or no ip tool)";
        }
        // Noted right after the creation, so a later ASSERT that leaves SetUp still has this
        // namespace deleted.
        m_created.push_back(m_tool);
        ASSERT_TRUE(Ip({"netns", "add", m_sim}));
        m_created.push_back(m_sim);
        // Both ends are created directly inside their namespaces, so the host's own namespace
        // never holds an interface of this test.
        ASSERT_TRUE(Ip({"link", "add", vethTool, "netns", m_tool, "type", "veth", "peer", "name",
                        vethSim, "netns", m_sim}));
        const std::vector<std::vector<std::string>> setup = {
            {"-n", m_tool, "addr", "add", "198.18.0.1/24", "dev", vethTool},
            {"-n", m_tool, "link", "set", "lo", "up"},
            {"-n", m_tool, "link", "set", vethTool, "up"},
            // The limited broadcast needs a route to leave the tool's namespace.
            {"-n", m_tool, "route", "add", "default", "dev", vethTool},
            {"-n", m_sim, "addr", "add", "198.18.0.2/24", "dev", vethSim},
            {"-n", m_sim, "addr", "add", "198.18.0.10/32", "dev", vethSim},
            {"-n", m_sim, "addr", "add", "198.18.0.11/32", "dev", vethSim},
            {"-n", m_sim, "addr", "add", "198.18.0.12/32", "dev", vethSim},
            {"-n", m_sim, "addr", "add", "198.18.0.50/32", "dev", vethSim},  // after configure
            {"-n", m_sim, "addr", "add", "198.18.0.60/32", "dev", vethSim},  // after assign
            {"-n", m_sim, "addr", "add", "198.18.0.61/32", "dev", vethSim},
            {"-n", m_sim, "addr", "add", "198.18.0.62/32", "dev", vethSim},
            {"-n", m_sim, "link", "set", "lo", "up"},
            {"-n", m_sim, "link", "set", vethSim, "up"},
        };
        // The first refused command ends SetUp, so the simulator never starts on a partly
        // configured network. Ip has by then reported the error text.
        for (const auto& args : setup) ASSERT_TRUE(Ip(args)) << args[3];

        ASSERT_TRUE(
            m_devsim.Start({"ip", "netns", "exec", m_sim, KANDREL_DEVSIM_PATH, "--duration", "120",
                            "--device", Device(1, "198.18.0.10"), "--device",
                            Device(2, "198.18.0.11"), "--device", Device(3, "198.18.0.12")}));
        // A broadcast sent before the simulator listens would simply be lost and the scan would
        // come back short, so no test starts before this line appears.
        ASSERT_TRUE(m_devsim.WaitForLine("ready port=1532", 10s).has_value()) << m_devsim.Output();
    }

    // The simulator goes first: a process still running in a namespace keeps it alive even after
    // its name is deleted. With an empty m_created, as after an early skip, no namespace is
    // deleted.
    void TearDown() override {
        m_devsim.Stop();
        for (const std::string& name : m_created) Ip({"netns", "del", name});
        m_created.clear();
    }

    static std::string Device(int n, const char* ip) {
        return "mac=02:00:00:04:00:0" + std::to_string(n) + ",ip=" + ip +
               ",netmask=255.255.255.0,gateway=198.18.0.1,version=E2E " + std::to_string(n) +
               ",dhcp_name=dev" + std::to_string(n) + ",time=60,password=secret";
    }

    // Takes its arguments by value because it puts "ip" in front. With failIfRefused a non-zero
    // exit is recorded as a non-fatal failure, and the caller still gets false to decide whether
    // to go on.
    static bool Ip(std::vector<std::string> args, bool failIfRefused = true) {
        args.insert(args.begin(), "ip");
        const ProcessResult result = RunProcess(args, "", 30s);
        if (result.exitCode != 0 && failIfRefused) ADD_FAILURE() << result.err;
        return result.exitCode == 0;
    }

    // kandrel-cli in the tool's namespace, without any endpoint option.
    ProcessResult Cli(const std::vector<std::string>& args, const std::string& input = "") {
        std::vector<std::string> argv = {"ip", "netns", "exec", m_tool, KANDREL_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProcess(argv, input, 60s);
    }

    std::string m_tool;
    std::string m_sim;
    std::string m_vethTool;
    std::vector<std::string> m_created;
    CChildProcess m_devsim;
};

TEST_F(NetnsTest, ScanFindsTheDevicesAndConfigureMovesOne) {
    ProcessResult scan = Cli({"scan", "--format", "csv"});
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    const std::string origin = "," + m_vethTool + ",true,false\r\n";
    // The whole output is compared, so an extra row, another row order or a changed line ending
    // fails too. time=60 reads as one minute after the epoch, 00:01:00.
    EXPECT_EQ(scan.out,
              "mac,ip,unconfigured,dhcp_name,netmask,gateway,version,time,status,status_code,"
              "interface,in_subnet,ip_conflict\r\n"
              "02:00:00:04:00:01,198.18.0.10,false,dev1,255.255.255.0,198.18.0.1,E2E 1,"
              "1970-01-01T00:01:00Z,OK,0" +
                  origin +
                  "02:00:00:04:00:02,198.18.0.11,false,dev2,255.255.255.0,198.18.0.1,E2E 2,"
                  "1970-01-01T00:01:00Z,OK,0" +
                  origin +
                  "02:00:00:04:00:03,198.18.0.12,false,dev3,255.255.255.0,198.18.0.1,E2E 3,"
                  "1970-01-01T00:01:00Z,OK,0" +
                  origin);

    const ProcessResult configure = Cli({"configure", "02:00:00:04:00:02", "--ip", "198.18.0.50",
                                         "--netmask", "255.255.255.0", "--gateway", "198.18.0.1"},
                                        "secret\n");
    ASSERT_EQ(configure.exitCode, 0) << configure.err;
    EXPECT_EQ(configure.out, "02:00:00:04:00:02 198.18.0.11 198.18.0.50\n");

    // A second scan asks the device itself, so the move isn't taken on the word of the configure
    // command alone.
    scan = Cli({"scan", "--format", "csv"});
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    EXPECT_NE(scan.out.find("\n02:00:00:04:00:02,198.18.0.50,false,dev2,"), std::string::npos)
        << scan.out;
    EXPECT_EQ(scan.out.find("198.18.0.11"), std::string::npos) << scan.out;
}

TEST_F(NetnsTest, WrongPasswordExitsOne) {
    const ProcessResult configure = Cli({"configure", "02:00:00:04:00:01", "--ip", "198.18.0.50",
                                         "--netmask", "255.255.255.0", "--gateway", "198.18.0.1"},
                                        "guess\n");
    EXPECT_EQ(configure.exitCode, 1);
    EXPECT_NE(configure.err.find("Wrong Password"), std::string::npos) << configure.err;
    // The refusal has to come from the device, not just from the tool; the scan after it shows
    // that the address stayed at .10.
    EXPECT_TRUE(m_devsim.WaitForLine("configure refused mac=02:00:00:04:00:01", 5s).has_value());
    const ProcessResult scan = Cli({"scan", "--format", "csv"});
    EXPECT_NE(scan.out.find("\n02:00:00:04:00:01,198.18.0.10,"), std::string::npos) << scan.out;
}

// Three devices renumbered in one run, each request and check by the limited broadcast.
TEST_F(NetnsTest, AssignGivesThreeDevicesConsecutiveAddresses) {
    // The MACs are deliberately out of numeric order: addresses follow the command line, so 03
    // gets .60, 01 gets .61 and 02 gets .62. Sorting the MACs first would fail here.
    const ProcessResult assign =
        Cli({"assign", "--mac", "02:00:00:04:00:03", "--mac", "02:00:00:04:00:01", "--mac",
             "02:00:00:04:00:02", "--first-ip", "198.18.0.60", "--netmask", "255.255.255.0",
             "--gateway", "198.18.0.1"},
            "secret\n");
    ASSERT_EQ(assign.exitCode, 0) << assign.out << assign.err;
    EXPECT_EQ(assign.err, "");
    EXPECT_NE(assign.out.find("MAC Address        Old Address  New Address  Result\n"
                              "02:00:00:04:00:03  198.18.0.12  198.18.0.60  OK\n"
                              "02:00:00:04:00:01  198.18.0.10  198.18.0.61  OK\n"
                              "02:00:00:04:00:02  198.18.0.11  198.18.0.62  OK\n"),
              std::string::npos)
        << assign.out;
    for (const char* applied :
         {"mac=02:00:00:04:00:03 ip=198.18.0.60", "mac=02:00:00:04:00:01 ip=198.18.0.61",
          "mac=02:00:00:04:00:02 ip=198.18.0.62"}) {
        EXPECT_TRUE(
            m_devsim.WaitForLine(std::string("configure applied ") + applied, 5s).has_value())
            << applied << "\n"
            << m_devsim.Output();
    }
    const ProcessResult scan = Cli({"scan", "--format", "csv"});
    // Rows come in address order, each a record of its own.
    std::size_t previous = 0;
    for (const char* row : {"\n02:00:00:04:00:03,198.18.0.60,", "\n02:00:00:04:00:01,198.18.0.61,",
                            "\n02:00:00:04:00:02,198.18.0.62,"}) {
        // Both checks are needed: a missing row gives npos, which is greater than any position and
        // would pass the order check alone.
        const std::size_t at = scan.out.find(row);
        EXPECT_NE(at, std::string::npos) << row << "\n" << scan.out;
        EXPECT_GT(at, previous) << row << "\n" << scan.out;
        previous = at;
    }
}

// The three transfers by the unmodified tool, to the device's TCP port 1532 in the other namespace.
TEST_F(NetnsTest, TransfersReachTheDeviceOnTheDefaultPort) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kandrel-e2e-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string image = (dir / "image.bin").string();
    const std::string config = (dir / "device.cfg").string();
    // The unnamed stream is closed at the end of the statement, so all 3000 bytes are on disk
    // before the tool opens the file. The simulator's length=3000 below counts the same bytes.
    std::ofstream(image, std::ios::binary) << std::string(3000, 'F');

    const ProcessResult upload = Cli({"firmware-upload", "02:00:00:04:00:03", image});
    EXPECT_EQ(upload.exitCode, 0) << upload.out << upload.err;
    EXPECT_NE(upload.out.find("Connecting to  198.18.0.12"), std::string::npos) << upload.out;
    EXPECT_NE(upload.out.find("Status reply: Flashing ready!\nSystem rebooting..."),
              std::string::npos)
        << upload.out;
    EXPECT_TRUE(m_devsim.WaitForLine("tcp-firmware length=3000", 5s).has_value())
        << m_devsim.Output();

    const ProcessResult download = Cli({"config-download", "198.18.0.11", config});
    EXPECT_EQ(download.exitCode, 0) << download.out << download.err;
    std::ifstream written(config, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(written)), {});
    EXPECT_FALSE(bytes.empty()) << download.out;
    EXPECT_EQ(bytes, "name=simulated device\nmode=default\n");  // the simulator's default

    // Sends the file just downloaded, which exists and has content, so the failure can't be put
    // down to a missing or empty file.
    const ProcessResult empty = Cli({"config-upload", "02:00:00:04:00:01", config});
    // The connection is made and carries nothing; the command says so and fails.
    EXPECT_EQ(empty.exitCode, 1) << empty.out << empty.err;
    EXPECT_NE(empty.err.find("nothing was sent"), std::string::npos) << empty.err;
    EXPECT_TRUE(m_devsim.WaitForLine("tcp-empty", 5s).has_value()) << m_devsim.Output();
    // The checks above are all EXPECT, so a failed one doesn't return early and leave the folder
    // behind.
    std::filesystem::remove_all(dir);
}

}  // namespace
