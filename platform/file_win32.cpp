// CFile on Windows: the C runtime's descriptors, always in binary mode (text mode would turn
// every "\n" written into "\r\n"), not inherited by child processes; Flush commits to the disk
// and Rename replaces an existing target in one step.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file.h"
#include "platform/file_exception.h"
#include "platform/write_all.h"

namespace platform {
namespace {

std::string Describe(const std::string& path, const char* what, int error) {
    return " '" + path + "': " + what + " failed: " + std::strerror(error);
}

// The C runtime's errno for the last Win32 failure.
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

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

CFile::~CFile() { Abort(); }

void CFile::Raise(const char* what, int error) const {
    throw CFileException(Describe(m_path, what, error));
}

void CFile::Open(const std::string& path, unsigned flags) {
    Abort();
    m_path = path;
    int osFlags = _O_BINARY | _O_NOINHERIT;
    if (flags & modeReadWrite) {
        osFlags |= _O_RDWR;
    } else if (flags & modeWrite) {
        osFlags |= _O_WRONLY;
    } else {
        osFlags |= _O_RDONLY;
    }
    if (flags & modeCreate) osFlags |= _O_CREAT | _O_TRUNC;
    const int fd = _open(path.c_str(), osFlags, _S_IREAD | _S_IWRITE);
    if (fd < 0) Raise("open", IsFolder(path) ? EISDIR : errno);  // the runtime says EACCES
    struct _stat64 info {};
    if (_fstat64(fd, &info) == 0 && (info.st_mode & _S_IFDIR) != 0) {
        _close(fd);
        Raise("open", EISDIR);
    }
    m_fd = fd;
}

bool CFile::IsPipe() const {
    struct _stat64 info {};
    return m_fd >= 0 && _fstat64(m_fd, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFIFO;
}

uint64_t CFile::GetLength() const {
    struct _stat64 info {};
    if (m_fd < 0) Raise("length", EBADF);
    if (_fstat64(m_fd, &info) != 0) Raise("length", errno);
    return static_cast<uint64_t>(info.st_size);
}

uint32_t CFile::Read(void* buffer, uint32_t count) {
    if (m_fd < 0) Raise("read", EBADF);
    const int got = _read(m_fd, buffer, count);
    if (got < 0) Raise("read", errno);
    return static_cast<uint32_t>(got);
}

void CFile::Write(const void* data, uint64_t count) {
    if (const int error = WriteAll(m_fd, data, count)) Raise("write", error);
}

void CFile::Flush() {
    if (m_fd < 0) Raise("flush", EBADF);
    if (_commit(m_fd) != 0 && errno != EINVAL) Raise("flush", errno);
}

void CFile::Close() {
    if (m_fd < 0) return;
    const int fd = m_fd;
    m_fd = -1;
    if (_close(fd) != 0) Raise("close", errno);
}

void CFile::Abort() noexcept {
    if (m_fd >= 0) {
        _close(m_fd);
        m_fd = -1;
    }
}

void CFile::Rename(const std::string& from, const std::string& to) {
    // rename() fails on Windows when the target exists; this replaces it, and returns only
    // once the change is on the disk.
    if (!MoveFileExA(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw CFileException(Describe(to, "rename", ErrnoOfLastError()));
    }
}

bool CFile::Remove(const std::string& path) noexcept { return std::remove(path.c_str()) == 0; }

}  // namespace platform
