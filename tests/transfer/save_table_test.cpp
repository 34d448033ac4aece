// Saves to every kind of target, each in a process of its own run as an unprivileged user (user
// nobody when the tests run as root; the tests' own user otherwise): the log lines, the result
// and what is on disk afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/save_file.h"
#include "tests/transfer/transfer_test_support.h"

namespace {

using namespace transfer_test;
namespace fs = std::filesystem;

// The same number is spelled out in the setpriv arguments in Save; both must name the same user.
constexpr uid_t kNobody = 65534;
constexpr size_t kDataSize = 3000;

bool IsRoot() { return geteuid() == 0; }

// The folder of one row and what the row left there.
struct Target {
    fs::path folder;
    std::string path;
    std::vector<uint8_t> old;  // what the target held before, if anything
    // Open only in the FIFO row; -1 tells TearDown that there is nothing to close.
    int fifoReader = -1;
};

// Makes a file as the row's user would own it.
void PlantFile(const std::string& path, const std::vector<uint8_t>& bytes, fs::perms mode) {
    WriteBytes(path, bytes);
    // Set after the bytes are written, because a read-only mode would stop an ordinary user from
    // filling the file.
    fs::permissions(path, mode);
    if (IsRoot()) {
        EXPECT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
}

// Equals what the probe writes only for rows of the default size: the probe makes
// PatternBytes(SIZE, 7) from the row's own size.
std::vector<uint8_t> Data() { return PatternBytes(kDataSize, 7); }

// The iterator leaves out "." and "..", so an empty folder counts 0 and a forgotten temporary file
// adds 1.
size_t Entries(const fs::path& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

struct SaveRow {
    const char* name;
    std::function<void(Target&)> prepare;  // sets the path and plants the target
    size_t size = kDataSize;
    // Bytes, handed to the probe as its third argument. With 5000 bytes to write and a limit of
    // "1000" the write fails part way, which stands in for a full disk.
    std::string fileSizeLimit;  // empty: none
    // The probe's exit status, which is SaveFile's result: 1 for saved, 0 for refused. The probe's
    // own failures exit with 100 or 101 and so match no row.
    int result = 1;
    // Each line must start with its text; "%p" stands for the target's path.
    std::vector<std::string> lines;
    // Called after the probe has ended and the folder's mode is restored; it also gets the
    // captured output.
    std::function<void(const Target&, const ProgramResult&)> disk;
    // Run as the tests' own user (root, where it was measured to replace /dev/stdout).
    bool ownUser = false;
};

// GoogleTest finds this by its name and argument types and prints the row's name instead of the
// bytes of the struct.
void PrintTo(const SaveRow& row, std::ostream* out) { *out << row.name; }

const std::vector<std::string> kWritten = {"Opening  file '%p'.", "Writing data...",
                                           "Closing file."};

// A target that cannot be opened gives this one line, without the "Opening" line before it.
std::vector<std::string> Failed(const std::string& description) {
    return {"Unable to open file '%p': " + description};
}

// A failed write comes after two normal lines, and "Closing file." is missing.
std::vector<std::string> WriteFailed(const std::string& description) {
    return {"Opening  file '%p'.", "Writing data...",
            "Unable to open file '%p': write failed: " + description};
}

void HoldsOnly(const Target& t, const std::vector<uint8_t>& bytes) {
    EXPECT_EQ(ReadBytes(t.path), bytes);
    EXPECT_EQ(Entries(t.folder), 1u) << "a file was left beside the target";
}

// The rows are filled by position in the order of SaveRow's fields, so a field added in the middle
// shifts the values of every row.
std::vector<SaveRow> Rows() {
    // Builds a `prepare` step. It captures mode and size by value because the returned function
    // runs long after this call has ended. The default of 100 old bytes is shorter than the 3000
    // written.
    const auto existing = [](fs::perms mode, size_t size = 100) {
        return [mode, size](Target& t) {
            t.path = (t.folder / "device.cfg").string();
            t.old = PatternBytes(size, 3);
            PlantFile(t.path, t.old, mode);
        };
    };
    using P = fs::perms;
    return {
        {"NewFile", [](Target& t) { t.path = (t.folder / "new.cfg").string(); }, kDataSize, "", 1,
         kWritten,
         [](const Target& t, const ProgramResult&) {
             HoldsOnly(t, Data());
             EXPECT_EQ(fs::status(t.path).permissions() & P::group_write, P::none);
         }},
        {"ExistingFileKeepsModeAndOwner", existing(P::owner_read | P::owner_write | P::group_read),
         kDataSize, "", 1, kWritten,
         [](const Target& t, const ProgramResult&) {
             HoldsOnly(t, Data());
             EXPECT_EQ(fs::status(t.path).permissions(),
                       P::owner_read | P::owner_write | P::group_read);
             struct stat info {};
             ASSERT_EQ(stat(t.path.c_str(), &info), 0);
             // Run as root, the test has given the file to nobody and the probe runs as nobody;
             // otherwise both belong to the tests' own user.
             EXPECT_EQ(info.st_uid, IsRoot() ? kNobody : geteuid());
         }},
        {"ReadOnlyFileIsRefused", existing(P::owner_read | P::group_read | P::others_read),
         kDataSize, "", 0, Failed("open failed: Permission denied"),
         [](const Target& t, const ProgramResult&) { HoldsOnly(t, t.old); }},
        {"FolderIsRefused",
         [](Target& t) {
             t.path = (t.folder / "sub").string();
             fs::create_directory(t.path);
         },
         kDataSize, "", 0, Failed("open failed: Is a directory"),
         [](const Target& t, const ProgramResult&) {
             EXPECT_TRUE(fs::is_directory(t.path));
             EXPECT_TRUE(fs::is_empty(t.path));
         }},
        {"MissingFolderIsRefused",
         [](Target& t) { t.path = (t.folder / "no" / "device.cfg").string(); }, kDataSize, "", 0,
         Failed("open failed: No such file or directory"),
         [](const Target& t, const ProgramResult&) { EXPECT_EQ(Entries(t.folder), 0u); }},
        {"WritableFileInReadOnlyFolder",
         [existing](Target& t) {
             // The file has to be planted while the folder is still writable. Its 5000 old bytes
             // are more than the 3000 written, so a save that did not cut the file would leave
             // 2000 of them at the end.
             existing(P::owner_read | P::owner_write, 5000)(t);
             // Without write permission here no temporary file can be made beside the target, so
             // the save has to go into the existing file.
             fs::permissions(t.folder, P::owner_read | P::owner_exec | P::others_exec);
         },
         kDataSize, "", 1, kWritten,
         [](const Target& t, const ProgramResult&) { HoldsOnly(t, Data()); }},
        {"SymlinkWritesItsTarget",
         [](Target& t) {
             PlantFile((t.folder / "real.cfg").string(), PatternBytes(5000, 3),
                       P::owner_read | P::owner_write);
             t.path = (t.folder / "link.cfg").string();
             // A relative link is resolved from the folder it lies in, so this reaches the
             // real.cfg planted above.
             fs::create_symlink("real.cfg", t.path);
         },
         kDataSize, "", 1, kWritten,
         [](const Target& t, const ProgramResult&) {
             EXPECT_TRUE(fs::is_symlink(t.path));
             EXPECT_EQ(ReadBytes((t.folder / "real.cfg").string()), Data());
             // The link and its target; a temporary file left behind would make three.
             EXPECT_EQ(Entries(t.folder), 2u);
         }},
        {"FifoIsWrittenThrough",
         [](Target& t) {
             t.path = (t.folder / "pipe").string();
             ASSERT_EQ(mkfifo(t.path.c_str(), 0666), 0);
             if (IsRoot()) {
                 // The umask may take write permission for others out of the mode given to mkfifo,
                 // so nobody is made the owner.
                 EXPECT_EQ(chown(t.path.c_str(), kNobody, kNobody), 0);
             }
             // A FIFO opened for writing blocks until it has a reader, so this end is opened
             // before the probe starts; O_NONBLOCK lets it open without a writer. The 3000 bytes
             // fit in the pipe's buffer, so they can wait there until the probe has ended.
             t.fifoReader = open(t.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         },
         kDataSize, "", 1, kWritten,
         [](const Target& t, const ProgramResult&) {
             EXPECT_TRUE(fs::is_fifo(t.path));
             // One byte more than expected, so that a surplus byte shows up in the count.
             std::vector<uint8_t> got(kDataSize + 1);
             EXPECT_EQ(read(t.fifoReader, got.data(), got.size()), static_cast<ssize_t>(kDataSize));
             got.resize(kDataSize);
             EXPECT_EQ(got, Data());
         }},
        {"FullDiskKeepsTheOldFile", existing(P::owner_read | P::owner_write), 5000, "1000", 0,
         WriteFailed("File too large"),
         [](const Target& t, const ProgramResult&) { HoldsOnly(t, t.old); }},
        {"FullDiskLeavesNoNewFile", [](Target& t) { t.path = (t.folder / "new.cfg").string(); },
         5000, "1000", 0, WriteFailed("File too large"),
         [](const Target& t, const ProgramResult&) { EXPECT_EQ(Entries(t.folder), 0u); }},
        {"DeviceWriteFailure", [](Target& t) { t.path = "/dev/full"; }, kDataSize, "", 0,
         WriteFailed("No space left on device"),
         [](const Target& t, const ProgramResult&) { EXPECT_TRUE(fs::is_character_file(t.path)); }},
        {"StandardOutputIsWrittenThrough", [](Target& t) { t.path = "/dev/stdout"; }, kDataSize, "",
         1, kWritten,
         [](const Target& t, const ProgramResult& r) {
             // Replacing the path by a new file would turn this link into a regular file.
             EXPECT_TRUE(fs::is_symlink(t.path));
             const auto data = Data();
             // The probe logs to standard error, so its standard output holds the saved data and
             // nothing else.
             EXPECT_EQ(r.out, std::string(data.begin(), data.end()));
         },
         true},
        {"LongNameBesideShortTemporary",
         [](Target& t) {
             // Linux file systems commonly allow 255 bytes in a name. A temporary name made by
             // adding more than 15 characters to this one would be refused.
             t.path = (t.folder / std::string(240, 'n')).string();
             t.old = PatternBytes(100, 3);
             PlantFile(t.path, t.old, P::owner_read | P::owner_write);
         },
         kDataSize, "", 1, kWritten,
         [](const Target& t, const ProgramResult&) { HoldsOnly(t, Data()); }},
    };
}

class SaveTableTest : public ::testing::TestWithParam<SaveRow> {
protected:
    void SetUp() override {
        // User nobody must be able to pass through the private folder to the row's folder.
        fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_exec);
        // A folder of the row's own, so that Entries counts nothing but what the row and the save
        // put there.
        target.folder = dir.Path() / "row";
        fs::create_directory(target.folder);
        if (IsRoot()) {
            // As owner, nobody can create and rename files here, which a save by replacement
            // needs.
            ASSERT_EQ(chown(target.folder.c_str(), kNobody, kNobody), 0);
        }
    }
    void TearDown() override {
        if (target.fifoReader >= 0) close(target.fifoReader);
        // Needed here as well as in the test body, which may stop at a failed ASSERT before it
        // gets that far; a read-only folder could not be emptied afterwards.
        fs::permissions(target.folder, fs::perms::owner_all);
    }

    // Runs the probe and waits for it. Under root, setpriv drops user, group and extra groups and
    // then becomes the probe, so the exit code is still the probe's.
    ProgramResult Save(const SaveRow& row) {
        std::vector<std::string> argv;
        if (IsRoot() && !row.ownUser) {
            argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        }
        argv.insert(argv.end(), {KANDREL_SAVE_PROBE_PATH, target.path, std::to_string(row.size)});
        if (!row.fileSizeLimit.empty()) argv.push_back(row.fileSizeLimit);
        return RunProgram(argv, std::chrono::seconds(60));
    }

    TempDir dir;
    Target target;
};

TEST_P(SaveTableTest, LogResultAndDisk) {
    const SaveRow& row = GetParam();
    if (IsRoot() && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    row.prepare(target);
    const ProgramResult r = Save(row);
    EXPECT_EQ(r.exitCode, row.result) << r.err;
    std::vector<std::string> lines;
    // Collects the text before each newline: "a\nb\n" gives "a" and "b". Text after the last
    // newline is not counted as a line.
    for (size_t at = 0, end; (end = r.err.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(r.err.substr(at, end - at));
    }
    // Has to stop the test on a difference, because the loop below uses one index for both lists.
    ASSERT_EQ(lines.size(), row.lines.size()) << r.err;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string expected = row.lines[i];
        // Searches from the start after each replacement, so it relies on the target's path not
        // containing "%p" itself.
        for (size_t at; (at = expected.find("%p")) != std::string::npos;) {
            expected.replace(at, 2, target.path);
        }
        // rfind with position 0 matches only at the start of the line, so further text after the
        // expected part is accepted.
        EXPECT_EQ(lines[i].rfind(expected, 0), 0u) << lines[i] << "\nexpected: " << expected;
    }
    fs::permissions(target.folder, fs::perms::owner_all);
    row.disk(target, r);
}

// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Targets, SaveTableTest, ::testing::ValuesIn(Rows()),
                         [](const auto& row) { return std::string(row.param.name); });

// While a save replaces a file, its data sit in a new file that only the owner can read (the
// configuration is not exposed to other users meanwhile); at Close it takes the old file's mode.
TEST(SaveFileTest, ReplacementIsPrivateUntilItTakesTheOldFilesPlace) {
    TempDir dir;
    const std::string path = dir.File("device.cfg");
    WriteBytes(path, {'o', 'l', 'd'});
    fs::permissions(path, fs::perms(0644));
    platform::CSaveFile save;
    save.Open(path);
    // The checks below look for a second file, which exists only when the save replaces the target
    // instead of writing into it.
    ASSERT_TRUE(save.Replaces());
    save.Write("new", 3);
    save.Flush();
    std::vector<fs::path> others;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        if (entry.path().filename() != "device.cfg") others.push_back(entry.path());
    }
    ASSERT_EQ(others.size(), 1u);
    struct stat info {};
    // lstat does not follow links, so a symbolic link in place of the new file would fail the next
    // check.
    ASSERT_EQ(lstat(others[0].c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The mask drops the file type and keeps the permission and special bits. The old file has
    // 0644, so a mode copied before Close would show here.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    save.Close();
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'n', 'e', 'w'}));
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_FALSE(fs::exists(others[0]));
}

// Root saving over another user's file leaves it that user's and that group's, as it was.
TEST(SaveFileTest, RootKeepsTheOwnerAndGroupOfTheFileItReplaces) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to save over a file of another user";
    // Two different numbers, so that a swap of owner and group is noticed; chown needs no account
    // behind them.
    constexpr uid_t kOwner = 4242;
    constexpr gid_t kGroup = 4343;
    TempDir dir;
    const std::string path = dir.File("device.cfg");
    WriteBytes(path, {'o', 'l', 'd'});
    ASSERT_EQ(chown(path.c_str(), kOwner, kGroup), 0);
    platform::CSaveFile save;
    save.Open(path);
    ASSERT_TRUE(save.Replaces());
    save.Write("new", 3);
    save.Close();
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'n', 'e', 'w'}));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kOwner);
    EXPECT_EQ(info.st_gid, kGroup);
}

}  // namespace
