// SIGINT and SIGTERM during a save remove the save's new file, and the signal still ends the
// process; a file that was not registered, and the old file of the save, stay as they were.
// The death tests fork without a new exec, so the child works in the folder the parent checks.
#include "platform/temp_file_registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/save_file.h"

namespace {

namespace fs = std::filesystem;

class TempFileRegistryDeathTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kandrel-registry-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string File(const char* name, const char* text) const {
        const std::string path = (m_dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
    std::string Read(const std::string& path) const {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    size_t Entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), {}));
    }

    fs::path m_dir;
};

TEST_P(TempFileRegistryDeathTest, SignalRemovesRegisteredFilesOnly) {
    const int signal = GetParam();
    const std::string part = File("part", "x");
    const std::string kept = File("kept", "y");
    const std::string folder = m_dir.string();
    EXPECT_EXIT(
        {
            platform::CTempFileRegistry::RemoveOnSignals();
            const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            platform::CTempFileRegistry::Add(dirFd, "part");
            std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_FALSE(fs::exists(part));
    EXPECT_TRUE(fs::exists(kept));
}

TEST_P(TempFileRegistryDeathTest, SignalDuringASaveLeavesTheOldFile) {
    const int signal = GetParam();
    const std::string target = File("device.cfg", "old");
    EXPECT_EXIT(
        {
            platform::CTempFileRegistry::RemoveOnSignals();
            platform::CSaveFile file;
            file.Open(target);
            file.Write("new data", 8);
            std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Entries(), 1u);
}

TEST_P(TempFileRegistryDeathTest, SignalDuringASaveToANewFileLeavesNothing) {
    const int signal = GetParam();
    const std::string target = (m_dir / "new.cfg").string();
    EXPECT_EXIT(
        {
            platform::CTempFileRegistry::RemoveOnSignals();
            platform::CSaveFile file;
            file.Open(target);
            file.Write("new data", 8);
            std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(Entries(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Signals, TempFileRegistryDeathTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& row) {
                             return row.param == SIGINT ? "SIGINT" : "SIGTERM";
                         });

}  // namespace
