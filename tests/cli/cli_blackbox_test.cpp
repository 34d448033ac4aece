// kandrel-cli and kandrel-devsim as black boxes: both spawned, talking over loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/socket_api.h"
#include "platform/socket_handle.h"
#include "tests/support/child_process.h"
#include "tests/support/loopback_endpoints.h"
#include "tests/support/wine_check.h"

namespace {

using namespace std::chrono_literals;

// Each test gets a simulator process of its own: SetUp starts it and learns its port, and the
// destructor of m_sim stops it, so no test sees devices changed by another.
class CliBlackBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 leaves the choice of port to the simulator. The device with all its fields is
        // declared first and the unconfigured one second; the scan is expected to list them the
        // other way round.
        ASSERT_TRUE(
            m_sim.Start({KANDREL_DEVSIM_PATH, "--port", "0", "--duration", "120", "--device",
                         "mac=02:00:00:00:00:02,ip=127.0.0.21,netmask=255.0.0.0,"
                         "version=V2,dhcp_name=two#,time=60",
                         "--device", "mac=02:00:00:00:00:01,ip=127.0.0.1"}));
        // Waiting for this line keeps the CLI from scanning too early. What follows the prefix is
        // the port, so "ready port=40123" gives "40123".
        const auto ready = m_sim.WaitForLine("ready port=", 10s);
        ASSERT_TRUE(ready.has_value()) << m_sim.Output();
        m_port = ready->substr(std::string("ready port=").size());
    }

    // Puts the options that lead to the simulator after the given words. A test that needs a local
    // port of its own, or "--" among its words, has to call RunProcess itself.
    ProcessResult Cli(std::vector<std::string> args, const std::string& input = "") {
        std::vector<std::string> argv = {KANDREL_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        for (const char* option : {"--broadcast", "127.255.255.255", "--local-port", "0"}) {
            argv.push_back(option);
        }
        argv.push_back("--port");
        argv.push_back(m_port);
        return RunProcess(argv, input, 60s);
    }

    CChildProcess m_sim;
    std::string m_port;
};

TEST_F(CliBlackBoxTest, ScanJsonIsValidWithEveryKey) {
    // The skip stands in single tests and not in SetUp, so that tests which need no reply from the
    // simulator still run.
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    const ProcessResult result = Cli({"scan", "--format", "json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto json = nlohmann::json::parse(result.out);
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 2u);
    // An unconfigured device: its address in dots, the display rule as a boolean, absent
    // texts null.
    const nlohmann::json first = {
        {"mac", "02:00:00:00:00:01"}, {"ip", "127.0.0.1"},  {"unconfigured", true},
        {"dhcp_name", nullptr},       {"netmask", nullptr}, {"gateway", nullptr},
        {"version", nullptr},         {"time", nullptr},    {"status", "OK"},
        {"status_code", 0},           {"interface", "lo"},  {"in_subnet", true},
        {"ip_conflict", false}};
    // The whole object is compared, so a key too many or too few fails. nlohmann::json sorts its
    // keys, so their order is not tested.
    EXPECT_EQ(json[0], first);
    EXPECT_EQ(json[1]["ip"], "127.0.0.21");
    EXPECT_EQ(json[1]["unconfigured"], false);
    // The simulator was given "two#"; the mark at the end is not part of the name shown.
    EXPECT_EQ(json[1]["dhcp_name"], "two");
    // The simulator's time=60 is shown as 60 seconds after the start of 1970, in UTC.
    EXPECT_EQ(json[1]["time"], "1970-01-01T00:01:00Z");
    EXPECT_TRUE(m_sim.WaitForLine("request from 127.0.0.1:", 5s).has_value());
}

TEST_F(CliBlackBoxTest, HeldLocalPortExitsOneWithTheReason) {
    // Binding to port 0 lets the system pick a free port, whose number is then read back. The
    // holder lives to the end of the test, so the port stays taken while the CLI tries it.
    platform::CSocketHandle holder(platform::CreateUdpSocket());
    ASSERT_EQ(platform::BindIPv4(holder.Get(), {0, 0}), 0);
    const std::string port = std::to_string(platform::LocalEndpoint(holder.Get()).port);
    const ProcessResult result =
        RunProcess({KANDREL_CLI_PATH, "scan", "--broadcast", "127.255.255.255", "--port", m_port,
                    "--local-port", port},
                   "", 60s);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot bind UDP port " + port), std::string::npos) << result.err;
    // What probably holds it, and what to do.
    EXPECT_NE(result.err.find("UDP port " + port +
                              " is held by another program, probably "
                              "another scan"),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("try again"), std::string::npos) << result.err;
}

TEST_F(CliBlackBoxTest, ConfigureReadsThePasswordFromStandardInput) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    const ProcessResult result =
        Cli({"configure", "02:00:00:00:00:02", "--ip", "127.0.0.22", "--netmask", "255.0.0.0",
             "--gateway", "127.0.0.1", "--force"},
            "\n");  // the device has an empty password
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "02:00:00:00:00:02 127.0.0.21 127.0.0.22\n");
    // The simulator's own output shows that the settings arrived and were taken, not just that the
    // CLI said so.
    EXPECT_TRUE(m_sim.WaitForLine("configure applied mac=02:00:00:00:00:02", 5s).has_value());
}

TEST_F(CliBlackBoxTest, CommandLineUsage) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Asking for help is a success and prints to standard output; no command, an unknown command
    // or a bad value gives 2 and a text on the error output.
    const Case cases[] = {
        {{"--help"}, 0}, {{"scan", "--help"}, 0}, {{"configure", "--help"}, 0},
        {{}, 2},         {{"frobnicate"}, 2},     {{"scan", "--format", "yaml"}, 2}};
    for (const Case& c : cases) {
        // Built without Cli, whose added options would turn the empty command line into one with
        // words.
        std::vector<std::string> argv = {KANDREL_CLI_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProcessResult result = RunProcess(argv, "", 30s);
        EXPECT_EQ(result.exitCode, c.status) << (c.args.empty() ? "" : c.args.front());
        EXPECT_FALSE((c.status == 0 ? result.out : result.err).empty());
    }
}

// The program under a shell that sets up its standard input or output first.
ProcessResult Redirected(const std::string& redirection, const std::vector<std::string>& args,
                         const std::string& port) {
    // The shell takes the word after the script as $0 and the rest as "$@", so a row runs, for
    // example, as the CLI with scan >/dev/full. The quotes keep each word whole, while the
    // redirection is left bare to act as shell syntax. exec puts the CLI in the shell's place, so
    // the exit status, and a kill at the time-out, are the CLI's own.
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirection,
                                     KANDREL_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(WithLoopbackEndpoints(std::move(argv), port), "", 60s);
}

TEST_F(CliBlackBoxTest, BrokenStandardStreamsAreFailures) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "needs a POSIX shell's redirections and /dev/full (Linux only)";
    }
    // There is no --force here, yet the rows expect the password error alone: reading the input
    // fails before the settings check has a say.
    const std::vector<std::string> configure = {"configure",  "02:00:00:00:00:02", "--ip",
                                                "127.0.0.22", "--netmask",         "255.0.0.0",
                                                "--gateway",  "127.0.0.1"};
    struct Row {
        const char* name;
        std::string redirection;
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // A write to /dev/full fails for lack of space and gives 1, while a password that cannot be
    // read gives 2. /dev/zero never sends a line end, so without the limit of 4096 characters the
    // read would not stop. "<&-" closes standard input; "</" opens a folder, where the opening
    // works and the reading fails.
    const Row rows[] = {
        {"list to a full disk",
         ">/dev/full",
         {"scan"},
         1,
         "kandrel-cli: cannot write to standard output\n"},
        {"help to a full disk",
         ">/dev/full",
         {"scan", "--help"},
         1,
         "kandrel-cli: cannot write to standard output\n"},
        {"endless password", "</dev/zero", configure, 2,
         "kandrel-cli configure: the password line is longer than 4096 characters\n"},
        {"closed input", "<&-", configure, 2,
         "kandrel-cli configure: cannot read the password from standard input\n"},
        {"folder as input", "</", configure, 2,
         "kandrel-cli configure: cannot read the password from standard input\n"},
    };
    for (const Row& row : rows) {
        const ProcessResult result = Redirected(row.redirection, row.args, m_port);
        EXPECT_EQ(result.exitCode, row.status) << row.name;
        EXPECT_EQ(result.err, row.err) << row.name;
    }
    // None of the configure rows may have reached the device. When all is well this waits out the
    // full second.
    EXPECT_FALSE(m_sim.WaitForLine("configure applied", 1s).has_value());
}

// Short options for the common ones: the list as JSON into a file.
TEST_F(CliBlackBoxTest, ScanShortOptionsWriteJsonToAFile) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    const std::string path = ::testing::TempDir() + "kandrel-scan-short.json";
    // A file left by an earlier run could otherwise pass for the result of this one.
    std::filesystem::remove(path);
    const ProcessResult result = Cli({"scan", "-f", "json", "-o", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    std::ifstream file(path);
    // With exceptions off, a missing or broken file gives a discarded value, which is not an
    // array, so the next line fails and names the path.
    const auto json = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(json.is_array()) << "no JSON list in " << path;
    EXPECT_EQ(json.size(), 2u);
    std::filesystem::remove(path);
}

// After "--" every word is an argument, even one that looks like an option.
TEST_F(CliBlackBoxTest, DoubleDashEndsTheOptions) {
    // The endpoint options stand before "--", since after it they would be taken as arguments
    // themselves.
    const ProcessResult result =
        RunProcess({KANDREL_CLI_PATH, "scan", "--broadcast", "127.255.255.255", "--local-port", "0",
                    "--port", m_port, "--", "-f"},
                   "", 60s);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "kandrel-cli scan: unexpected argument '-f'\n");
}

// Each command's help comes from its own declarations: its options are there, the options of
// the other commands are not.
TEST_F(CliBlackBoxTest, EachCommandsHelpListsItsOwnOptions) {
    // The words are looked for as plain text anywhere in the help, so an absent word must not be
    // the beginning of an option that the command does have.
    struct Row {
        std::string command;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Row rows[] = {
        {"scan",
         {"usage: kandrel-cli scan [options]", "-f,--format FORMAT", "-o,--output FILE",
          "--filter TEXT", "--sort COLUMN", "--range RANGE", "--rate N", "--no-progress",
          "--broadcast ADDRESS", "-i,--interface NAME", "-h,--help"},
         {"--ip", "--jobs", "--dry-run"}},
        {"configure",
         {"usage: kandrel-cli configure DEVICE [options]", "--ip ADDRESS", "--netmask MASK",
          "--gateway ADDRESS", "-f,--format FORMAT", "--force", "--dry-run", "--port N"},
         {"--rate", "--jobs", "--output"}},
        {"firmware-upload",
         {"usage: kandrel-cli firmware-upload DEVICE... FILE [options]", "--all-version PATTERN",
          "--jobs N", "--force", "--no-progress", "--dry-run", "-f,--format FORMAT",
          "--local-port N"},
         {"--ip", "--output", "--rate"}},
        {"backup",
         {"usage: kandrel-cli backup FOLDER [DEVICE...] [options]", "--jobs N",
          "-f,--format FORMAT", "--no-progress", "--port N"},
         {"--ip", "--rate", "--force"}},
        {"watch",
         {"usage: kandrel-cli watch [options]", "--every SECONDS", "-f,--format FORMAT",
          "--range RANGE", "--rate N", "-i,--interface NAME"},
         {"--ip", "--jobs", "--output"}},
    };
    for (const Row& row : rows) {
        const ProcessResult help = RunProcess({KANDREL_CLI_PATH, row.command, "--help"}, "", 60s);
        ASSERT_EQ(help.exitCode, 0) << row.command << ": " << help.err;
        for (const std::string& word : row.present) {
            EXPECT_NE(help.out.find(word), std::string::npos)
                << row.command << " lacks " << word << " in:\n"
                << help.out;
        }
        for (const std::string& word : row.absent) {
            EXPECT_EQ(help.out.find(word), std::string::npos)
                << row.command << " has " << word << " in:\n"
                << help.out;
        }
    }
    const ProcessResult top = RunProcess({KANDREL_CLI_PATH, "-h"}, "", 60s);
    ASSERT_EQ(top.exitCode, 0) << top.err;
    // The two spaces before a command's name and the one after it match its entry in the list
    // rather than the same word inside a sentence.
    for (const char* word :
         {"  scan ", "  configure ", "  assign ", "  firmware-upload ", "  config-download ",
          "  config-upload ", "  backup ", "  watch ", "-i --interface NAME"}) {
        EXPECT_NE(top.out.find(word), std::string::npos) << word << " missing in:\n" << top.out;
    }
}

// The window offers firmware only to the kind of device whose fourth MAC byte is 04; the command
// line says so and sends nothing to another kind unless forced.
TEST_F(CliBlackBoxTest, FirmwareToADeviceOfAnotherKindIsRefusedWithoutForce) {
    if (RunningUnderWine()) GTEST_SKIP() << kWineUdpSourceLimit;
    const std::string image = ::testing::TempDir() + "kandrel-other-kind.bin";
    std::ofstream(image, std::ios::binary) << "firmware";
    // The fourth byte of this MAC is 00 and not 04, so the upload is refused whatever the image
    // contains.
    const ProcessResult result = Cli({"firmware-upload", "02:00:00:00:00:02", image});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              "kandrel-cli firmware-upload: 02:00:00:00:00:02 is not of the kind that takes "
              "firmware: the window would not offer the upload; --force sends it anyway\n");
    // A match would mean that a connection was made in spite of the refusal; with none, the call
    // waits out its second.
    EXPECT_FALSE(m_sim.WaitForLine("tcp-", 1s).has_value()) << m_sim.Output();
    std::filesystem::remove(image);
}

}  // namespace
