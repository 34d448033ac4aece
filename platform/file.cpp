/*
 * Implements CFile on a POSIX descriptor. Open stores the descriptor and path, the other calls
 * work on them, and Raise turns an errno value into a CFileException that names the path. m_fd is
 * -1 while nothing is open, which makes Close and Abort harmless to repeat.
 */
#include "platform/file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_exception.h"
#include "platform/write_all.h"

namespace platform {
namespace {

// Gives, for example, " 'a.bin': open failed: No such file or directory".
std::string Describe(const std::string& path, const char* what, int error) {
    return " '" + path + "': " + what + " failed: " + std::strerror(error);
}

}  // namespace

// An error from closing is lost here; a caller that must know about it calls Close first.
CFile::~CFile() { Abort(); }

void CFile::Raise(const char* what, int error) const {
    throw CFileException(Describe(m_path, what, error));
}

void CFile::Open(const std::string& path, unsigned flags) {
    Abort();
    m_path = path;
    // shareDenyWrite and typeBinary have no effect here, and modeRead is 0, so reading is what
    // remains when no write flag is set.
    int osFlags = O_CLOEXEC;
    if (flags & modeReadWrite) {
        osFlags |= O_RDWR;
    } else if (flags & modeWrite) {
        osFlags |= O_WRONLY;
    } else {
        osFlags |= O_RDONLY;
    }
    if (flags & modeCreate) osFlags |= O_CREAT | O_TRUNC;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), osFlags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Raise("open", errno);
    struct stat info {};
    // A directory can be opened for reading, so it is refused here rather than at the first read.
    // m_fd is set only afterwards, so a failed Open leaves the object closed.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        Raise("open", EISDIR);
    }
    m_fd = fd;
}

uint64_t CFile::GetLength() const {
    struct stat info {};
    if (m_fd < 0) Raise("length", EBADF);
    if (fstat(m_fd, &info) != 0) Raise("length", errno);
    return static_cast<uint64_t>(info.st_size);
}

bool CFile::IsPipe() const {
    struct stat info {};
    return m_fd >= 0 && fstat(m_fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

uint32_t CFile::Read(void* buffer, uint32_t count) {
    if (m_fd < 0) Raise("read", EBADF);
    ssize_t got = 0;
    do {
        got = ::read(m_fd, buffer, count);
    } while (got < 0 && errno == EINTR);
    if (got < 0) Raise("read", errno);
    return static_cast<uint32_t>(got);
}

void CFile::Write(const void* data, uint64_t count) {
    if (const int error = WriteAll(m_fd, data, count)) Raise("write", error);
}

void CFile::Flush() {
    if (m_fd < 0) Raise("flush", EBADF);
    // fsync reports EINVAL for descriptors that cannot be synchronised, such as a pipe; that is
    // not treated as a failure.
    if (::fsync(m_fd) != 0 && errno != EINVAL) Raise("flush", errno);
}

void CFile::Close() {
    if (m_fd < 0) return;
    int fd = m_fd;
    // Cleared before closing, so that after an exception the destructor does not close the same
    // number again, which may by then belong to another file.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) Raise("close", errno);
}

void CFile::Abort() noexcept {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void CFile::Rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        // The message names the target, not the source.
        throw CFileException(Describe(to, "rename", errno));
    }
}

bool CFile::Remove(const std::string& path) noexcept { return std::remove(path.c_str()) == 0; }

}  // namespace platform
