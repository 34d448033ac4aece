// The device password stays secret: kandrel-cli takes it on standard input only, and it shows up
// in none of the tool's output (log lines, messages), in no file the tool writes, and on no
// command line, for the right password and for a wrong one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/child_process.h"
#include "tests/support/wine_check.h"
#include "tests/transfer/transfer_test_support.h"

namespace {

using namespace transfer_test;
using namespace std::chrono_literals;

const std::string kPassword = "Pw-7qX-hidden";
const std::string kWrongGuess = "Guess-4kZ-wrong";

class SecretsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string config = dir.File("devices.json");
        std::ofstream(config) << R"([{"mac":"02:00:00:00:0E:01","ip":"127.0.9.1","password":")" +
                                     kPassword + R"(","transfer":{"config_text":"x=1\n"}}])";
        std::string error;
        ASSERT_TRUE(sim.Start(config, &error)) << error;
        home = dir.Path() / "home";
        std::filesystem::create_directories(home / ".config");
    }

    // kandrel-cli on loopback, run in `home` as its working folder, home and configuration folder.
    ProcessResult Cli(std::vector<std::string> args, const std::string& input) {
        std::vector<std::string> argv{KANDREL_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        for (const std::string& option :
             {std::string("--broadcast"), std::string("127.255.255.255"),
              std::string("--local-port"), std::string("0"), std::string("--port"),
              std::to_string(sim.Port())}) {
            argv.push_back(option);
        }
        const ProcessSetup setup{
            home.string(),
            {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string()}};
        return RunProcess(argv, input, 60s, setup);
    }

    static std::vector<std::string> Configure() {
        // Loopback settings fail the settings check: --force sends them all the same.
        return {"configure", "02:00:00:00:0E:01", "--ip",      "127.0.9.50", "--netmask",
                "255.0.0.0", "--gateway",         "127.0.0.1", "--force"};
    }

    static void ExpectNoSecret(const std::string& text, const std::string& where) {
        EXPECT_EQ(text.find(kPassword), std::string::npos) << where << ": " << text;
        EXPECT_EQ(text.find(kWrongGuess), std::string::npos) << where << ": " << text;
    }

    TempDir dir;
    DevsimProcess sim;
    std::filesystem::path home;
};

TEST_F(SecretsTest, PasswordAppearsInNoOutputNoFileAndNoCommandLine) {
    struct Row {
        const char* what;
        std::string input;
        int exitCode;
        const char* deviceEvent;  // proves the password reached the device through stdin
    };
    const Row rows[] = {
        {"wrong password", kWrongGuess + "\n", 1, "configure refused mac=02:00:00:00:0E:01"},
        {"right password", kPassword + "\n", 0, "configure applied mac=02:00:00:00:0E:01"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ProcessResult r = Cli(Configure(), row.input);
        EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
        EXPECT_NE(sim.WaitForEvent(row.deviceEvent, 20s), "");
        ExpectNoSecret(r.out, "stdout");
        ExpectNoSecret(r.err, "stderr");
        if (row.exitCode == 1) {
            EXPECT_NE(r.err.find("Wrong Password"), std::string::npos);
        }
    }

    // A transfer writes its file into the same folder; its log is the standard output. It
    // connects to the address the device answered the scan from, which Wine cannot give.
    if (!RunningUnderWine()) {
        const ProcessResult download = Cli({"config-download", "02:00:00:00:0E:01", "dev.cfg"}, "");
        EXPECT_EQ(download.exitCode, 0) << download.err;
        ExpectNoSecret(download.out + download.err, "config-download");
        EXPECT_TRUE(std::filesystem::exists(home / "dev.cfg"));
    }

    // Whatever the tool left in its working, home and configuration folders.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string content(std::istreambuf_iterator<char>(file), {});
        ExpectNoSecret(content, entry.path().string());
    }
}

TEST_F(SecretsTest, PasswordIsNeverTakenFromTheCommandLine) {
    // No option carries it: one on the command line is a usage error, and it is not echoed.
    for (const std::string& option : {"--password=" + kPassword, std::string("--password")}) {
        SCOPED_TRACE(option);
        std::vector<std::string> args = Configure();
        args.push_back(option);
        if (option == "--password") args.push_back(kPassword);
        const ProcessResult r = Cli(args, kPassword + "\n");
        EXPECT_EQ(r.exitCode, 2) << r.err;
        ExpectNoSecret(r.out + r.err, "usage error");
    }
    EXPECT_EQ(sim.WaitForEvent("configure applied", 2s), "");
    // The help points to standard input.
    const ProcessResult help = Cli({"configure", "--help"}, "");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("standard input"), std::string::npos) << help.out;
}

}  // namespace
