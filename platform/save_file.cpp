#include "platform/save_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_exception.h"
#include "platform/temp_file_registry.h"
#include "platform/write_all.h"

namespace platform {
namespace {

constexpr mode_t kNewFileMode = 0644;
constexpr int kTemporaryAttempts = 64;

template <typename Call>
int RetryOnInterrupt(Call call) {
    int result = -1;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// "dir/name" split into the folder to open and the name inside it.
void SplitPath(const std::string& path, std::string* folder, std::string* name) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        *folder = ".";
        *name = path;
    } else {
        *folder = slash == 0 ? "/" : path.substr(0, slash);
        *name = path.substr(slash + 1);
    }
}

// A short name that no other save of this or another process is likely to pick.
std::string TemporaryName() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long mixed = (stamp * 0x9E3779B97F4A7C15ull) ^
                                     (static_cast<unsigned long long>(getpid()) << 20) ^
                                     counter.fetch_add(1);
    char text[32];
    snprintf(text, sizeof text, ".kdl-%012llx", mixed & 0xFFFFFFFFFFFFull);
    return text;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

CSaveFile::~CSaveFile() { Abort(); }

void CSaveFile::Raise(const char* what, int error) {
    throw CFileException(" '" + m_path + "': " + what + " failed: " + std::strerror(error));
}

void CSaveFile::Open(const std::string& path) {
    Abort();
    m_path = path;
    std::string folder;
    SplitPath(path, &folder, &m_name);
    OpenTarget();
    struct stat opened {};
    if (fstat(m_fd, &opened) != 0) Raise("open", errno);
    if (S_ISDIR(opened.st_mode)) Raise("open", EISDIR);
    m_dirFd = RetryOnInterrupt(
        [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    struct stat named {};
    const bool plainFile = m_dirFd >= 0 && S_ISREG(opened.st_mode) &&
                           fstatat(m_dirFd, m_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                           S_ISREG(named.st_mode) && SameFile(opened, named);
    if (plainFile && CreateTemporary()) return;
    // Written through the target itself, as a plain open with truncation would.
    if (S_ISREG(opened.st_mode) && ftruncate(m_fd, 0) != 0) Raise("open", errno);
}

void CSaveFile::OpenTarget() {
    m_fd = RetryOnInterrupt([&] { return ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC); });
    if (m_fd < 0 && errno == ENOENT) {
        m_fd = RetryOnInterrupt([&] {
            return ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        });
        m_bCreated = m_fd >= 0;
    }
    if (m_fd < 0) Raise("open", errno);
}

// false when the folder takes no new file; raises for any other failure.
bool CSaveFile::CreateTemporary() {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const std::string name = TemporaryName();
        const int fd = RetryOnInterrupt([&] {
            return openat(m_dirFd, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        });
        if (fd >= 0) {
            m_tempFd = fd;
            m_tempName = name;
            m_tempSlot = CTempFileRegistry::Add(m_dirFd, name.c_str());
            if (m_bCreated) m_createdSlot = CTempFileRegistry::Add(m_dirFd, m_name.c_str());
            return true;
        }
        if (errno == EEXIST) continue;
        if (errno == EACCES || errno == EPERM || errno == EROFS) return false;
        Raise("open", errno);
    }
    Raise("open", EEXIST);
}

void CSaveFile::Write(const void* data, uint64_t count) {
    const int fd = m_tempFd >= 0 ? m_tempFd : m_fd;
    if (const int error = WriteAll(fd, data, count)) Raise("write", error);
}

void CSaveFile::Flush() {
    const int fd = m_tempFd >= 0 ? m_tempFd : m_fd;
    if (fd < 0) Raise("flush", EBADF);
    // Pipes and terminals cannot be flushed to a disk; that is no failure.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) Raise("flush", errno);
}

void CSaveFile::CopyOwnerAndMode() noexcept {
    struct stat old {};
    if (fstat(m_fd, &old) != 0) return;
    // Owner and group only where the system permits it; the group alone when the owner cannot.
    if (fchown(m_tempFd, old.st_uid, old.st_gid) != 0) {
        (void)fchown(m_tempFd, static_cast<uid_t>(-1), old.st_gid);
    }
    (void)fchmod(m_tempFd, old.st_mode & 07777);
}

void CSaveFile::Close() {
    if (m_tempFd >= 0) {
        CopyOwnerAndMode();
        const int fd = m_tempFd;
        m_tempFd = -1;
        if (::close(fd) != 0 && errno != EINTR) Raise("close", errno);
        if (renameat(m_dirFd, m_tempName.c_str(), m_dirFd, m_name.c_str()) != 0) {
            Raise("rename", errno);
        }
        m_tempName.clear();
        m_bCreated = false;
        // The rename is kept only once the folder has reached the disk.
        (void)::fsync(m_dirFd);
    } else if (m_fd >= 0) {
        m_bCreated = false;
    }
    if (m_fd >= 0) {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR) Raise("close", errno);
    }
    CloseAll();
}

void CSaveFile::Abort() noexcept {
    if (!m_tempName.empty() && m_dirFd >= 0) unlinkat(m_dirFd, m_tempName.c_str(), 0);
    m_tempName.clear();
    if (m_bCreated && m_fd >= 0 && m_dirFd >= 0) {
        // Remove the empty file Open made, unless something else has taken its name since.
        struct stat opened {};
        struct stat named {};
        if (fstat(m_fd, &opened) == 0 &&
            fstatat(m_dirFd, m_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(opened, named)) {
            unlinkat(m_dirFd, m_name.c_str(), 0);
        }
    }
    m_bCreated = false;
    CloseAll();
}

void CSaveFile::CloseAll() noexcept {
    CTempFileRegistry::Drop(m_tempSlot);
    CTempFileRegistry::Drop(m_createdSlot);
    m_tempSlot = m_createdSlot = -1;
    for (int* fd : {&m_tempFd, &m_fd, &m_dirFd}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

}  // namespace platform
