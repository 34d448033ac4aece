// CSaveFile on Windows: the C runtime's descriptors in binary mode, not inherited by child
// processes. A regular file is replaced through a new file beside it and MoveFileEx, which
// (unlike rename) may replace an existing file; the target is closed first, as Windows replaces
// no open file. Windows has no owner and mode to carry over, nor symlinks written through.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/file_exception.h"
#include "platform/save_file.h"
#include "platform/temp_file_registry.h"
#include "platform/write_all.h"

namespace platform {
namespace {

constexpr int kTemporaryAttempts = 64;
constexpr int kOpenFlags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;

// The folder part of a path with its separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A short name that no other save of this or another process is likely to pick.
std::string TemporaryName() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long mixed = (stamp * 0x9E3779B97F4A7C15ull) ^
                                     (static_cast<unsigned long long>(_getpid()) << 20) ^
                                     counter.fetch_add(1);
    char text[32];
    snprintf(text, sizeof text, ".kdl-%012llx", mixed & 0xFFFFFFFFFFFFull);
    return text;
}

// The C runtime's errno for the last Win32 failure of a move.
int ErrnoOfLastError() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return EACCES;
        case ERROR_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

}  // namespace

CSaveFile::~CSaveFile() { Abort(); }

void CSaveFile::Raise(const char* what, int error) {
    throw CFileException(" '" + m_path + "': " + what + " failed: " + std::strerror(error));
}

void CSaveFile::Open(const std::string& path) {
    Abort();
    m_path = path;
    m_name = path;
    OpenTarget();
    struct _stat64 opened {};
    if (_fstat64(m_fd, &opened) != 0) Raise("open", errno);
    if ((opened.st_mode & _S_IFDIR) != 0) Raise("open", EISDIR);
    if ((opened.st_mode & _S_IFREG) != 0 && CreateTemporary()) return;
    // Written through the target itself, as a plain open with truncation would.
    if ((opened.st_mode & _S_IFREG) != 0 && _chsize_s(m_fd, 0) != 0) Raise("open", errno);
}

void CSaveFile::OpenTarget() {
    m_fd = _open(m_path.c_str(), kOpenFlags);
    if (m_fd < 0 && errno == ENOENT) {
        m_fd = _open(m_path.c_str(), kOpenFlags | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
        m_bCreated = m_fd >= 0;
    }
    if (m_fd < 0) Raise("open", errno);
}

// false when the folder takes no new file; raises for any other failure.
bool CSaveFile::CreateTemporary() {
    const std::string folder = FolderOf(m_path);
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        const std::string name = folder + TemporaryName();
        const int fd = _open(name.c_str(), kOpenFlags | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            m_tempFd = fd;
            m_tempName = name;
            m_tempSlot = CTempFileRegistry::Add(-1, name.c_str());
            if (m_bCreated) m_createdSlot = CTempFileRegistry::Add(-1, m_path.c_str());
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
    // Pipes and consoles cannot be flushed to a disk; that is no failure.
    if (_commit(fd) != 0 && errno != EINVAL && errno != EBADF) Raise("flush", errno);
}

void CSaveFile::CopyOwnerAndMode() noexcept {}

void CSaveFile::Close() {
    if (m_fd >= 0) {
        const int fd = m_fd;
        m_fd = -1;
        if (_close(fd) != 0) Raise("close", errno);
    }
    if (m_tempFd >= 0) {
        const int fd = m_tempFd;
        m_tempFd = -1;
        if (_close(fd) != 0) Raise("close", errno);
        if (!MoveFileExA(m_tempName.c_str(), m_path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            Raise("rename", ErrnoOfLastError());
        }
        m_tempName.clear();
    }
    m_bCreated = false;
    CloseAll();
}

void CSaveFile::Abort() noexcept {
    for (int* fd : {&m_tempFd, &m_fd}) {
        if (*fd >= 0) _close(*fd);
        *fd = -1;
    }
    if (!m_tempName.empty()) std::remove(m_tempName.c_str());
    m_tempName.clear();
    // The empty file Open made goes again.
    if (m_bCreated) std::remove(m_path.c_str());
    m_bCreated = false;
    CloseAll();
}

void CSaveFile::CloseAll() noexcept {
    CTempFileRegistry::Drop(m_tempSlot);
    CTempFileRegistry::Drop(m_createdSlot);
    m_tempSlot = m_createdSlot = -1;
    for (int* fd : {&m_tempFd, &m_fd}) {
        if (*fd >= 0) _close(*fd);
        *fd = -1;
    }
}

}  // namespace platform
