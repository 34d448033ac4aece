/*
 * Exercises CFile on real files: writing and reading back, failures to open, renaming, removing,
 * and calls on a closed file. The fixture makes a folder before each test body and deletes it
 * afterwards, so the tests share no files. Failures are expected as CFileException, except that
 * Remove reports a missing file by returning false.
 */
#include "platform/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_exception.h"

namespace {

class FileTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder's name, for example
        // kandrel-file-0-WritesAndReadsBack with a seed of 0, which keeps the tests of this
        // fixture apart.
        m_dir =
            std::filesystem::temp_directory_path() /
            ("kandrel-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path(const char* name) const { return (m_dir / name).string(); }
    std::filesystem::path m_dir;
};

TEST_F(FileTest, WritesAndReadsBack) {
    platform::CFile out;
    out.Open(Path("a.bin"), platform::CFile::modeCreate | platform::CFile::modeWrite |
                                platform::CFile::typeBinary);
    out.Write("hello", 5);
    out.Flush();
    out.Close();

    platform::CFile in;
    in.Open(Path("a.bin"), platform::CFile::modeRead | platform::CFile::shareDenyWrite);
    EXPECT_EQ(in.GetLength(), 5u);
    char buffer[8] = {};
    // Eight bytes are asked for and the five present are returned. The next call, at the end of
    // the file, returns 0 and does not throw.
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 0u);
}

TEST_F(FileTest, OpenFailuresRaiseWithADescription) {
    struct Row {
        const char* name;
        std::string path;
        unsigned mode;
        const char* reason;  // the system's text for the failure, the same on every system
    };
    const Row rows[] = {
        {"missing file", Path("missing.bin"), platform::CFile::modeRead,
         "No such file or directory"},
        {"folder to read", m_dir.string(), platform::CFile::modeRead, "Is a directory"},
        {"folder to write", m_dir.string(),
         platform::CFile::modeCreate | platform::CFile::modeWrite, "Is a directory"},
    };
    // The same object serves all rows, so a failed Open must leave it closed and fit for another
    // try.
    platform::CFile file;
    for (const Row& row : rows) {
        try {
            file.Open(row.path, row.mode);
            // Reached only if Open did not throw. The failure is recorded and the remaining rows
            // still run.
            ADD_FAILURE() << row.name << ": opened " << row.path;
        } catch (const platform::CFileException& e) {
            const std::string message = e.GetErrorMessage();
            EXPECT_NE(message.find(row.path), std::string::npos) << row.name << ": " << message;
            EXPECT_NE(message.find(row.reason), std::string::npos) << row.name << ": " << message;
        }
        EXPECT_FALSE(file.IsOpen()) << row.name;
    }
}

TEST_F(FileTest, CreateTruncatesAndRenameReplaces) {
    // Each temporary stream is destroyed at the end of its statement, so both files are written
    // and closed before the rename.
    std::ofstream(Path("old")) << "old contents";
    std::ofstream(Path("new")) << "new";
    // The target already exists and is longer. Writing over its start would leave "new contents",
    // so reading just "new" shows that the file was replaced.
    platform::CFile::Rename(Path("new"), Path("old"));
    std::string text;
    std::getline(std::ifstream(Path("old")), text);  // closed again: Windows removes no open file
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(std::filesystem::exists(Path("new")));
    EXPECT_THROW(platform::CFile::Rename(Path("absent"), Path("old")), platform::CFileException);
    EXPECT_TRUE(platform::CFile::Remove(Path("old")));
    EXPECT_FALSE(platform::CFile::Remove(Path("old")));
}

TEST_F(FileTest, OperationsOnAClosedFileRaise) {
    platform::CFile file;
    char byte = 0;
    EXPECT_THROW(file.Read(&byte, 1), platform::CFileException);
    EXPECT_THROW(file.Write(&byte, 1), platform::CFileException);
    EXPECT_THROW((void)file.GetLength(), platform::CFileException);
    // Unlike the calls above, these two must accept a closed file: an exception from either would
    // fail the test.
    file.Abort();
    file.Close();
}

}  // namespace
