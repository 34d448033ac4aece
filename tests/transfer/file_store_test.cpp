/*
 * Loads and saves real files in a temporary folder and checks the result code, the bytes on disk
 * and the log lines together. Each test has a folder, store and recording sink of its own, so logs
 * and folder listings can be compared exactly. The failing saves also check what must not happen:
 * no change to the old file and no extra entry beside it. One test lowers a limit of the whole
 * process and has to put it back before it checks anything.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>

#include "tests/transfer/transfer_test_support.h"
#include "transfer/file_store.h"
#include "transfer/transfer_log.h"

namespace {

using namespace transfer_test;
using Lines = std::vector<std::string>;

class FileStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    // Built from sink and used by store through its address, so these members must stay in this
    // order.
    CTransferLog log{sink};
    CFileStore store{&log};
    TempDir dir;
};

TEST_F(FileStoreTest, LoadFileReadsWholeFile) {
    const std::string path = dir.File("a.bin");
    // An odd size, so a load that works in blocks and drops the last partial one would be noticed.
    const auto bytes = PatternBytes(123457, 4);
    WriteBytes(path, bytes);
    std::unique_ptr<uint8_t[]> buffer;
    int32_t length = 0;
    EXPECT_EQ(store.LoadFile(path, &buffer, &length), 1);
    ASSERT_EQ(length, 123457);
    EXPECT_EQ(std::vector<uint8_t>(buffer.get(), buffer.get() + length), bytes);
    EXPECT_EQ(sink->Lines(),
              (Lines{"Opening  file '" + path + "'.", "Reading file data.", "Closing file."}));
}

TEST_F(FileStoreTest, EmptyFileLoadsAsLengthZero) {
    const std::string path = dir.File("empty.bin");
    WriteBytes(path, {});
    std::unique_ptr<uint8_t[]> buffer;
    int32_t length = -1;
    EXPECT_EQ(store.LoadFile(path, &buffer, &length), 1);
    EXPECT_EQ(length, 0);
}

TEST_F(FileStoreTest, SaveFileReplacesAndKeepsPermissions) {
    const std::string path = dir.File("c.cfg");
    // The old content is longer than the new one, so old bytes left behind the first 10 would
    // show.
    WriteBytes(path, PatternBytes(5000, 1));
    // Sets the mode explicitly, since the one a new file gets depends on the umask.
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const auto bytes = PatternBytes(10, 2);
    EXPECT_EQ(store.SaveFile(path, bytes.data(), 10), 1);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(sink->Lines(),
              (Lines{"Opening  file '" + path + "'.", "Writing data...", "Closing file."}));
}

TEST_F(FileStoreTest, SaveIntoMissingFolderLogsOneLine) {
    const std::string path = dir.File("no/such/c.cfg");
    const uint8_t data[1] = {1};
    EXPECT_EQ(store.SaveFile(path, data, 1), 0);
    const Lines lines = sink->Lines();
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 tests for a prefix; the rest of the line is the system's error text
    // and is not compared.
    EXPECT_EQ(lines[0].rfind("Unable to open file '" + path + "': open failed: ", 0), 0u)
        << lines[0];
}

TEST_F(FileStoreTest, FailedWriteKeepsTheOldFileAndLeavesNoPartialFile) {
    const std::string path = dir.File("old.cfg");
    const auto old = PatternBytes(100, 3);
    WriteBytes(path, old);
    // A file size limit makes the write fail after the file was opened.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard
    // limit again.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto data = PatternBytes(5000, 4);
    const int result = store.SaveFile(path, data.data(), 5000);
    // Restored before the first check, as the limit would also hit files the test program itself
    // writes.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadBytes(path), old);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    // Only old.cfg may remain; a temporary file left by the save would count as a second entry.
    EXPECT_EQ(entries, 1u);
    const Lines lines = sink->Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Writing data...");
    EXPECT_EQ(lines[2].rfind("Unable to open file '" + path + "': write failed: ", 0), 0u)
        << lines[2];
}

}  // namespace
