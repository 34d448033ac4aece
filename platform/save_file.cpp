#include "platform/save_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/extended_attributes.h"
#include "platform/file_exception.h"
#include "platform/save_target.h"
#include "platform/secret_memory.h"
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
    CSaveTarget target;
    target.Resolve(path);
    m_name = target.Name();
    const CSaveTarget::Kind kind = target.GetKind();
    const struct stat info = target.Info();
    target.Release(&m_dirFd, &m_fd);
    if (kind == CSaveTarget::Kind::Missing) {
        OpenTarget();
        m_createdSlot = CTempFileRegistry::Add(m_dirFd, m_name.c_str());
        (void)CreateTemporary();  // without one, the data go into the new file itself
        return;
    }
    if (kind == CSaveTarget::Kind::StandardStream || !S_ISREG(info.st_mode)) return;
    // A regular file is replaced only when the new one can be all that the old one was.
    m_bInPlace = true;
    if (info.st_nlink != 1 || !CreateTemporary()) return;
    if (CopyOwnerAndAttributes()) {
        m_bInPlace = false;
        return;
    }
    unlinkat(m_dirFd, m_tempName.c_str(), 0);
    CTempFileRegistry::Drop(m_tempSlot);
    m_tempSlot = -1;
    m_tempName.clear();
    ::close(m_tempFd);
    m_tempFd = -1;
}

void CSaveFile::OpenTarget() {
    // The name was free a moment ago; whatever takes it meanwhile is not written through.
    m_fd = RetryOnInterrupt([&] {
        return ::openat(m_dirFd, m_name.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    });
    if (m_fd < 0) Raise("open", errno);
    m_bCreated = true;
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
    if (fd < 0) Raise("write", EBADF);
    if (m_bInPlace) {
        m_pending.append(static_cast<const char*>(data), count);
        return;
    }
    if (const int error = WriteAll(fd, data, count)) Raise("write", error);
}

void CSaveFile::Flush() {
    const int fd = m_tempFd >= 0 ? m_tempFd : m_fd;
    if (fd < 0) Raise("flush", EBADF);
    if (m_bInPlace) return;  // nothing has been written yet
    // Pipes and terminals cannot be flushed to a disk; that is no failure.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) Raise("flush", errno);
}

bool CSaveFile::CopyOwnerAndAttributes() noexcept {
    struct stat old {};
    struct stat made {};
    if (fstat(m_fd, &old) != 0 || fstat(m_tempFd, &made) != 0) return false;
    if ((old.st_uid != made.st_uid || old.st_gid != made.st_gid) &&
        fchown(m_tempFd, old.st_uid, old.st_gid) != 0) {
        return false;
    }
    return CExtendedAttributes::Copy(m_fd, m_tempFd);
}

void CSaveFile::CopyOwnerAndMode() noexcept {
    struct stat old {};
    if (fstat(m_fd, &old) != 0) return;
    // The mode last: a change of owner clears the set-ID bits.
    (void)fchmod(m_tempFd, old.st_mode & 07777);
}

void CSaveFile::WritePending() {
    m_bInPlace = false;
    if (ftruncate(m_fd, 0) != 0) Raise("write", errno);
    std::string pending;
    pending.swap(m_pending);
    Write(pending.data(), pending.size());
    Flush();
}

void CSaveFile::Close() {
    if (m_bInPlace) WritePending();
    if (m_tempFd >= 0) {
        CopyOwnerAndMode();
        const int fd = m_tempFd;
        m_tempFd = -1;
        if (::close(fd) != 0 && errno != EINTR) Raise("close", errno);
        if (renameat(m_dirFd, m_tempName.c_str(), m_dirFd, m_name.c_str()) != 0) {
            // A rename that fails leaves the new file: it goes as an unfinished save does.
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
    m_bInPlace = false;
    CSecretMemory::Wipe(m_pending);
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
