// SIGINT, SIGTERM, SIGHUP and SIGQUIT during a save remove the save's new file, and the signal
// still ends the process; a file size limit fails the write instead of ending it; a file that was
// not registered, and the old file of the save, stay as they were. The death tests fork without a
// new exec, so the child works in the folder the parent checks.
#include "platform/temp_file_registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file_exception.h"
#include "platform/save_file.h"

namespace {

namespace fs = std::filesystem;

class TempFileRegistryDeathTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kandrel-registry-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // SIGQUIT would leave a core file beside the test.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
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

// A hard-linked file is written in place only at Close: a signal before that leaves both of its
// names with the old content and nothing beside them.
TEST_P(TempFileRegistryDeathTest, SignalDuringAnInPlaceSaveLeavesTheFileWhole) {
    const int signal = GetParam();
    const std::string target = File("device.cfg", "old");
    fs::create_hard_link(target, m_dir / "other.cfg");
    EXPECT_EXIT(
        {
            platform::CTempFileRegistry::RemoveOnSignals();
            platform::CSaveFile file;
            file.Open(target);
            if (file.Replaces()) std::_Exit(3);  // a hard-linked file is never replaced
            file.Write("new data", 8);
            std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(Read((m_dir / "other.cfg").string()), "old");
    EXPECT_EQ(Entries(), 2u);
}

// One save of 5000 bytes under a file size limit of 1000; exits 7 after the write failed.
[[noreturn]] void SaveOverTheLimit(const std::string& target) {
    platform::CTempFileRegistry::RemoveOnSignals();
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    platform::CSaveFile file;
    file.Open(target);
    const std::string data(5000, 'x');
    try {
        file.Write(data.data(), data.size());
    } catch (const platform::CFileException& e) {
        file.Abort();
        std::fprintf(stderr, "%s\n", e.GetErrorMessage().c_str());
        std::_Exit(7);
    }
    std::_Exit(0);
}

// A file size limit (ulimit -f) fails the write like a full disk: the process lives on to say
// so, and neither the new file nor the target is left behind.
TEST_F(TempFileRegistryDeathTest, FileSizeLimitIsAWriteError) {
    const std::string target = (m_dir / "new.cfg").string();
    EXPECT_EXIT(SaveOverTheLimit(target), ::testing::ExitedWithCode(7),
                "write failed: File too large");
    EXPECT_EQ(Entries(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Signals, TempFileRegistryDeathTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const auto& row) { return std::string(sigabbrev_np(row.param)); });

}  // namespace
