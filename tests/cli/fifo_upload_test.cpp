// A FIFO as the firmware file: its bytes come once, so the command reads them from one open and
// the device gets the whole image (a second open would wait for ever for another writer).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "tests/support/loopback_endpoints.h"
#include "tests/transfer/transfer_test_support.h"

namespace {

using namespace transfer_test;

TEST(FifoUploadTest, FirmwareFromAFifoIsReadOnce) {
    TempDir dir;
    const std::string config = dir.File("devices.json");
    std::ofstream(config)
        << R"([{"mac":"02:00:00:04:0F:01","ip":"127.0.8.1","transfer":{"store_dir":")"
        << dir.Path().generic_string() << R"("}}])";
    DevsimProcess sim;
    std::string error;
    ASSERT_TRUE(sim.Start(config, &error)) << error;
    const std::string fifo = dir.File("fw.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto image = PatternBytes(50000, 4);
    // One writer, once, as `cat fw.bin > fw.fifo` would be.
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return;
        size_t at = 0;
        while (at < image.size()) {
            const ssize_t put = write(fd, image.data() + at, image.size() - at);
            if (put <= 0) break;
            at += static_cast<size_t>(put);
        }
        close(fd);
    });
    const ProgramResult r = RunProgram(
        WithLoopbackEndpoints({KANDREL_CLI_PATH, "firmware-upload", "02:00:00:04:0F:01", fifo},
                              std::to_string(sim.Port())),
        std::chrono::seconds(30));
    // A writer still waiting for a reader is released before joining.
    const int unblock = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    if (unblock >= 0) close(unblock);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Opening  file '" + fifo +
                         "'.\nReading file data.\nClosing file.\n"
                         "Connecting to  127.0.8.1\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(ReadBytes(dir.File("firmware-127.0.8.1.bin")), image);
}

}  // namespace
