// Saves onto targets that another user planted or that must stay what they are, each row run as
// root and as an unprivileged user (user nobody under root; the tests' own user otherwise) in a
// process of its own: the result, the line that says why, and what is left on disk. Rows that
// need a second user or a mount of their own skip with the reason when the tests are not root.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>

#include "tests/transfer/transfer_test_support.h"

namespace {

using namespace transfer_test;
namespace fs = std::filesystem;

// Must match the ids given to setpriv in Save.
constexpr uid_t kNobody = 65534;
constexpr uid_t kPlanter = 4242;  // another user, who plants entries in the shared folder
constexpr size_t kDataSize = 3000;

bool IsRoot() { return geteuid() == 0; }

enum class Saver { Root, Unprivileged };

struct Row;

// One row's folders and users, and what it planted.
struct Scene {
    // The test body fills in the users and folders before it calls the row's prepare, which may
    // rely on them.
    Saver saver = Saver::Unprivileged;
    uid_t saverUid = 0;
    fs::path base;    // private to the test, passable by the saver
    fs::path shared;  // sticky and writable by everybody, owned by root
    fs::path own;     // the saver's own folder
    // The target handed to the save, and the name its error line must show.
    std::string path;
    std::string shell;  // a shell command line for the save instead of the plain probe
    std::vector<uint8_t> old;
    fs::path mounted;  // a file system the row mounted, removed afterwards

    // Makes `path` belong to `uid` (needs root unless it is ours already).
    void Own(const fs::path& entry, uid_t uid) const {
        // lchown changes a symbolic link itself and not its target, which the rows with links
        // need. Without root nothing is done, because the entries already belong to the user
        // running the tests.
        if (IsRoot()) {
            EXPECT_EQ(lchown(entry.c_str(), uid, uid), 0) << entry;
        }
    }
    void Plant(const fs::path& file, const std::vector<uint8_t>& bytes, fs::perms mode,
               uid_t uid) const {
        WriteBytes(file.string(), bytes);
        // Set explicitly so that the umask cannot narrow a mode such as 0666.
        fs::permissions(file, mode);
        Own(file, uid);
    }
};

// The bytes a successful save of this size must leave on disk.
std::vector<uint8_t> Data(size_t size = kDataSize) { return PatternBytes(size, 7); }

std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order. Comparing the full sorted listing also reveals
    // temporary files that a save left behind.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

// An access list that also lets user 4242 read: user::rw-, user:4242:r--, group::r--,
// mask::r--, other::---, in the system's extended-attribute form.
std::vector<uint8_t> AccessList() {
    // A four-byte version, then eight bytes per entry: tag, permissions and id, each lowest byte
    // first. User 4242 (0x1092) with read permission becomes 02 00 04 00 92 10 00 00.
    std::vector<uint8_t> bytes = {2, 0, 0, 0};
    const auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) {
        const uint8_t raw[8] = {static_cast<uint8_t>(tag),      static_cast<uint8_t>(tag >> 8),
                                static_cast<uint8_t>(perm),     0,
                                static_cast<uint8_t>(id),       static_cast<uint8_t>(id >> 8),
                                static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24)};
        bytes.insert(bytes.end(), raw, raw + 8);
    };
    // 0xFFFFFFFF marks an entry that names no particular user or group.
    entry(0x01, 6, 0xFFFFFFFF);
    entry(0x02, 4, kPlanter);
    entry(0x04, 4, 0xFFFFFFFF);
    entry(0x10, 4, 0xFFFFFFFF);
    entry(0x20, 0, 0xFFFFFFFF);
    return bytes;
}

std::vector<uint8_t> Attribute(const std::string& path, const char* name) {
    std::vector<uint8_t> value(256);
    const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
    // A missing attribute, or a value longer than 256 bytes, gives an empty vector and so fails
    // the comparison with the expected value.
    value.resize(size < 0 ? 0 : static_cast<size_t>(size));
    return value;
}

// One case of the table: prepare plants the target, the save runs in its own process, and disk
// checks what is left.
struct Row {
    const char* name;
    std::function<void(Scene&)> prepare;
    // The exit code of the save, 1 when it worked and 0 when it was refused or failed.
    int result = 1;
    std::string says;  // a text the last line of the log holds; empty for a save that worked
    std::function<void(const Scene&)> disk;
    size_t size = kDataSize;
    bool needsRoot = false;  // a second user or a mount
};

// googletest finds this by argument type and shows the row's name in failure messages instead of a
// dump of its bytes.
void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

void Unchanged(const std::string& path, const std::vector<uint8_t>& old) {
    EXPECT_EQ(ReadBytes(path), old) << path << " was changed";
}

std::vector<Row> Rows() {
    using P = fs::perms;
    // Mode 0666. The lambdas capture it by value, since they run long after this function has
    // returned.
    const P shared = P::owner_read | P::owner_write | P::group_read | P::group_write |
                     P::others_read | P::others_write;
    return {
        {"PlantedLink",
         [](Scene& s) {
             s.old = PatternBytes(100, 3);
             // The saver owns the target and may write it, so nothing but the check on the link
             // can stop this save.
             s.Plant(s.own / "secret", s.old, P::owner_read | P::owner_write, s.saverUid);
             s.path = (s.shared / "list.csv").string();
             fs::create_symlink(s.own / "secret", s.path);
             s.Own(s.path, kPlanter);
         },
         0, "refused: a symbolic link of another user (uid 4242) in a shared folder",
         [](const Scene& s) {
             Unchanged((s.own / "secret").string(), s.old);
             EXPECT_TRUE(fs::is_symlink(s.path));
             // The link must be the only entry; a refused save leaves no temporary file either.
             EXPECT_EQ(Listing(s.shared), std::vector<std::string>{"list.csv"});
         },
         kDataSize, true},
        {"PlantedFile",
         [shared](Scene& s) {
             s.old = PatternBytes(100, 3);
             s.path = (s.shared / "device.cfg").string();
             // Mode 0666 lets the saver write the file, so the refusal has to come from the owner
             // and the folder, not from a missing permission.
             s.Plant(s.path, s.old, shared, kPlanter);
         },
         0, "refused: a file of another user (uid 4242) in a shared folder",
         [](const Scene& s) {
             Unchanged(s.path, s.old);
             struct stat info {};
             ASSERT_EQ(stat(s.path.c_str(), &info), 0);
             EXPECT_EQ(info.st_uid, kPlanter);
             EXPECT_EQ(Listing(s.shared), std::vector<std::string>{"device.cfg"});
         },
         kDataSize, true},
        {"PlantedFifo",
         [](Scene& s) {
             s.path = (s.shared / "device.cfg").string();
             ASSERT_EQ(mkfifo(s.path.c_str(), 0666), 0);
             s.Own(s.path, kPlanter);
         },
         0, "refused: a FIFO of another user (uid 4242) in a shared folder",
         [](const Scene& s) { EXPECT_TRUE(fs::is_fifo(s.path)); }, kDataSize, true},
        {"OwnFileInSharedFolder",
         [](Scene& s) {
             s.path = (s.shared / "device.cfg").string();
             // The counterpart to the refusals above: in the same shared folder, a file of the
             // saver's own is still replaced.
             s.Plant(s.path, PatternBytes(100, 3), P::owner_read | P::owner_write, s.saverUid);
         },
         1, "",
         [](const Scene& s) {
             EXPECT_EQ(ReadBytes(s.path), Data());
             EXPECT_EQ(Listing(s.shared), std::vector<std::string>{"device.cfg"});
         }},
        {"FifoWithoutReader",
         [](Scene& s) {
             s.path = (s.own / "pipe").string();
             // Opening a FIFO for writing normally blocks until a reader appears, so a save that
             // did so would hang; the time check in the test body catches that.
             ASSERT_EQ(mkfifo(s.path.c_str(), 0600), 0);
             s.Own(s.path, s.saverUid);
         },
         0, "refused: a FIFO that no process reads",
         [](const Scene& s) { EXPECT_EQ(Listing(s.own), std::vector<std::string>{"pipe"}); }},
        {"StandardOutputAppended",
         [](Scene& s) {
             s.old = {'o', 'l', 'd', '\n'};
             const fs::path log = s.own / "app.log";
             s.Plant(log, s.old, P::owner_read | P::owner_write, s.saverUid);
             s.path = "/dev/stdout";
             // The first argument after the command line becomes $0, here the path of the probe.
             // The exec makes the probe's exit code that of the shell, and 3000 has to equal
             // kDataSize. The double arrow opens the log for appending.
             s.shell = "exec \"$0\" /dev/stdout 3000 >> " + log.string();
         },
         1, "",
         [](const Scene& s) {
             // The old line must come first: a save that truncated standard output, or replaced
             // the file behind it, would lose it.
             std::vector<uint8_t> expected = s.old;
             const auto data = Data();
             expected.insert(expected.end(), data.begin(), data.end());
             EXPECT_EQ(ReadBytes((s.own / "app.log").string()), expected);
         }},
        {"HardLinkKeepsItsLinks",
         [](Scene& s) {
             s.path = (s.own / "device.cfg").string();
             s.Plant(s.path, PatternBytes(100, 3), P::owner_read | P::owner_write, s.saverUid);
             fs::create_hard_link(s.path, s.own / "other-name.cfg");
         },
         1, "",
         [](const Scene& s) {
             // The second name must show the new bytes. Renaming a new file over the first name
             // would leave the old bytes here and drop the link count to 1.
             EXPECT_EQ(ReadBytes((s.own / "other-name.cfg").string()), Data());
             EXPECT_EQ(fs::hard_link_count(s.path), 2u);
             EXPECT_EQ(Listing(s.own), (std::vector<std::string>{"device.cfg", "other-name.cfg"}));
         }},
        {"LinkToAFullDisk",
         [](Scene& s) {
             // Noted before the mount call, so TearDown tries to unmount however the rest of
             // prepare ends.
             s.mounted = s.base / "disk";
             fs::create_directory(s.mounted);
             ASSERT_EQ(mount("tmpfs", s.mounted.c_str(), "tmpfs", 0, "size=64k,mode=0755"), 0)
                 << std::strerror(errno);
             // Only after mounting, as an earlier change of owner would reach the directory hidden
             // under the mount and not the root of the new file system.
             s.Own(s.mounted, s.saverUid);
             s.old = PatternBytes(1000, 3);
             s.Plant(s.mounted / "real.cfg", s.old, P::owner_read | P::owner_write, s.saverUid);
             // Takes 40000 of the 65536 bytes, so the 200000 bytes of this row cannot fit beside
             // the old file.
             s.Plant(s.mounted / "filler", PatternBytes(40000, 5), P::owner_read, s.saverUid);
             s.path = (s.own / "link.cfg").string();
             // The link belongs to the saver and lies in the saver's own folder, so it is followed
             // and the save fails only for lack of space.
             fs::create_symlink(s.mounted / "real.cfg", s.path);
             s.Own(s.path, s.saverUid);
         },
         0, "write failed: No space left on device",
         [](const Scene& s) {
             // A save that truncated real.cfg before it ran out of space would have lost the old
             // content.
             Unchanged((s.mounted / "real.cfg").string(), s.old);
             EXPECT_EQ(Listing(s.mounted), (std::vector<std::string>{"filler", "real.cfg"}));
         },
         200000, true},
        {"AclAndAttributesKept",
         [](Scene& s) {
             s.path = (s.own / "device.cfg").string();
             s.Plant(s.path, PatternBytes(100, 3), P::owner_read | P::owner_write, s.saverUid);
             const auto acl = AccessList();
             ASSERT_EQ(
                 setxattr(s.path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
                 << std::strerror(errno);
             ASSERT_EQ(setxattr(s.path.c_str(), "user.kandrel", "kept", 4, 0), 0);
         },
         1, "",
         [](const Scene& s) {
             EXPECT_EQ(ReadBytes(s.path), Data());
             // Compared byte for byte, so an entry that was dropped, changed or reordered fails
             // the row.
             EXPECT_EQ(Attribute(s.path, "system.posix_acl_access"), AccessList());
             EXPECT_EQ(Attribute(s.path, "user.kandrel"),
                       (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
             EXPECT_EQ(Listing(s.own), std::vector<std::string>{"device.cfg"});
         }},
        {"WritableFileOfAnotherUser",
         [shared](Scene& s) {
             s.path = (s.own / "device.cfg").string();
             // The same owner and mode as in PlantedFile, but in the saver's own folder, where the
             // save has to succeed.
             s.Plant(s.path, PatternBytes(100, 3), shared, kPlanter);
         },
         1, "",
         [](const Scene& s) {
             EXPECT_EQ(ReadBytes(s.path), Data());
             struct stat info {};
             ASSERT_EQ(stat(s.path.c_str(), &info), 0);
             // Replacing the file with a new one would make the saver its owner, so this shows
             // that owner and mode outlast the save.
             EXPECT_EQ(info.st_uid, kPlanter);
             EXPECT_EQ(info.st_mode & 0777, 0666u);
             EXPECT_EQ(Listing(s.own), std::vector<std::string>{"device.cfg"});
         },
         kDataSize, true},
    };
}

class HostileSaveTest : public ::testing::TestWithParam<std::tuple<Row, Saver>> {
protected:
    void TearDown() override {
        // Runs before dir is destroyed, so the mount is gone when the folder is removed.
        // MNT_DETACH detaches it even if something still uses it.
        if (!scene.mounted.empty()) umount2(scene.mounted.c_str(), MNT_DETACH);
    }

    // Starts the save as a separate program, so the change of user never touches the test process,
    // which needs root again for its checks and for unmounting.
    ProgramResult Save(const Row& row) {
        std::vector<std::string> argv;
        // Drops the user, the group and the supplementary groups; a group kept from root could
        // still grant access.
        if (IsRoot() && scene.saver == Saver::Unprivileged) {
            argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        }
        if (!scene.shell.empty()) {
            argv.insert(argv.end(), {"/bin/sh", "-c", scene.shell, KANDREL_SAVE_PROBE_PATH});
        } else {
            argv.insert(argv.end(),
                        {KANDREL_SAVE_PROBE_PATH, scene.path, std::to_string(row.size)});
        }
        return RunProgram(argv, std::chrono::seconds(30));
    }

    TempDir dir;
    Scene scene;
};

TEST_P(HostileSaveTest, ResultAndDisk) {
    const auto& [row, saver] = GetParam();
    if (saver == Saver::Root && !IsRoot()) GTEST_SKIP() << "the tests do not run as root";
    if (row.needsRoot && !IsRoot()) {
        GTEST_SKIP() << "a second user and a mount of the test's own need root";
    }
    if (IsRoot() && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
    scene.saver = saver;
    // The condition of the ?: is the whole OR. Under root the unprivileged saver is 65534; without
    // root it is the user who runs the tests.
    scene.saverUid = saver == Saver::Root || !IsRoot() ? geteuid() : kNobody;
    scene.base = dir.Path();
    // Others may pass through the folder but not list it, which is enough for the unprivileged
    // saver to reach shared and own.
    fs::permissions(scene.base, fs::perms::owner_all | fs::perms::others_exec);
    scene.shared = scene.base / "shared";
    scene.own = scene.base / "own";
    fs::create_directory(scene.shared);
    fs::create_directory(scene.own);
    // An explicit chmod, because the umask would take away the write permission for others; 01777
    // also sets the sticky bit.
    ASSERT_EQ(chmod(scene.shared.c_str(), 01777), 0);
    scene.Own(scene.own, scene.saverUid);
    row.prepare(scene);
    // A failed ASSERT inside prepare only leaves the lambda, so the test has to stop here itself.
    if (HasFatalFailure()) return;

    const auto started = std::chrono::steady_clock::now();
    const ProgramResult r = Save(row);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(r.exitCode, row.result) << r.err;
    EXPECT_LT(took, std::chrono::seconds(20)) << "the save waited";
    if (!row.says.empty()) {
        // The line must name the path as it was given, even where that is a link and the failure
        // concerns its target.
        EXPECT_NE(r.err.find("Unable to open file '" + scene.path + "': "), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
    }
    row.disk(scene);
    std::cout << "[ save ] " << row.name << " as "
              << (saver == Saver::Root ? "root" : "unprivileged") << ": result " << r.exitCode
              << "; own: " << Joined(Listing(scene.own))
              << "; shared: " << Joined(Listing(scene.shared)) << "\n";
}

// Runs each row once per saver; combinations that need root are skipped inside the test, so they
// still appear in the results with a reason.
INSTANTIATE_TEST_SUITE_P(Targets, HostileSaveTest,
                         ::testing::Combine(::testing::ValuesIn(Rows()),
                                            ::testing::Values(Saver::Root, Saver::Unprivileged)),
                         [](const auto& row) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, which is why the row names are written as one word.
                             return std::string(std::get<0>(row.param).name) +
                                    (std::get<1>(row.param) == Saver::Root ? "_AsRoot"
                                                                           : "_AsUnprivileged");
                         });

}  // namespace
