// kandrel-cli under a file size limit (ulimit -f): the save of a list fails with a write error
// and a line that says so, instead of the process dying of SIGXFSZ, and leaves no file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/loopback_endpoints.h"
#include "tests/transfer/transfer_test_support.h"

namespace {

using namespace transfer_test;

TEST(FileSizeLimitTest, ListSaveFailsAsAWriteErrorAndLeavesNothing) {
    TempDir dir;
    const std::string config = dir.File("devices.json");
    std::ofstream(config) << R"([{"mac":"02:00:00:00:0F:02","ip":"127.0.8.2"}])";
    DevsimProcess sim;
    std::string error;
    ASSERT_TRUE(sim.Start(config, &error)) << error;
    const std::filesystem::path out = dir.Path() / "out";
    std::filesystem::create_directory(out);
    const std::string list = (out / "list.csv").string();
    // The shell sets the limit (0 blocks: no byte may be written), then becomes the program.
    const std::vector<std::string> argv =
        WithLoopbackEndpoints({"/bin/sh", "-c", "ulimit -f 0 && exec \"$@\"", "sh",
                               KANDREL_CLI_PATH, "scan", "--format", "csv", "--output", list},
                              std::to_string(sim.Port()));
    const ProgramResult r = RunProgram(argv, std::chrono::seconds(30));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("kandrel-cli scan:  '" + list + "': write failed: File too large"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(out));
}

}  // namespace
