/*
 * Walks a path link by link until it reaches a missing name, an existing entry or a standard
 * stream, and keeps the descriptors open for the caller to take. Resolve drives it: stream names
 * are tried first, then it alternates between opening a folder and examining the name inside it.
 * Lookups and opens go through the folder's descriptor, so renaming a parent folder midway cannot
 * redirect them. A failure throws and leaves open descriptors to the next Resolve or the
 * destructor.
 */
#include "platform/save_target.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/file_exception.h"

namespace platform {
namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kLinksMax = 40;

// On failure errno is still that of the last call, so callers test it directly.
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
        *folder = path.substr(0, slash);
        // "/data" has its slash at 0, which leaves an empty folder text that has to mean the root.
        if (folder->empty()) *folder = "/";
        *name = path.substr(slash + 1);
    }
}

// The descriptor behind the process's own name of a standard stream, or -1.
int StandardStreamOf(const std::string& path) {
    for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        if (path == name) return STDOUT_FILENO;
    }
    for (const char* name : {"/dev/stderr", "/dev/fd/2", "/proc/self/fd/2"}) {
        if (path == name) return STDERR_FILENO;
    }
    return -1;
}

const char* KindText(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISREG(mode)) return "a file";
    return "an entry";
}

}  // namespace

CSaveTarget::~CSaveTarget() { CloseAll(); }

// In a folder of mode 1777 owned by uid 0, a process of uid 1000 may use entries of uid 1000 or 0,
// but not of 1001. Without the sticky bit every owner passes.
bool CSaveTarget::SharedFolderAllows(const struct stat& folder, uid_t owner, uid_t self) {
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWOTH | S_IWGRP));
    return !shared || owner == self || owner == folder.st_uid;
}

void CSaveTarget::Raise(const char* what, int error) const {
    throw CFileException(" '" + m_path + "': " + what + " failed: " + std::strerror(error));
}

void CSaveTarget::Refuse(const std::string& why) const {
    throw CFileException(" '" + m_path + "': refused: " + why);
}

// Resetting both to -1 keeps the destructor from closing descriptors the caller now owns.
void CSaveTarget::Release(int* dirFd, int* fd) {
    *dirFd = m_dirFd;
    *fd = m_fd;
    m_dirFd = m_fd = -1;
}

void CSaveTarget::CloseAll() noexcept {
    for (int* fd : {&m_fd, &m_dirFd}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool CSaveTarget::OpenStandardStream(const std::string& path) {
    const int stream = StandardStreamOf(path);
    if (stream < 0) return false;
    // The duplicate is numbered 3 or higher, so it never fills a closed standard slot, and closing
    // it leaves the process's stream open.
    m_fd = fcntl(stream, F_DUPFD_CLOEXEC, 3);
    if (m_fd < 0) Raise("open", errno);
    if (fstat(m_fd, &m_info) != 0) Raise("open", errno);
    m_kind = Kind::StandardStream;
    return true;
}

void CSaveTarget::OpenFolder(const std::string& path, int base) {
    std::string folder;
    SplitPath(path, &folder, &m_name);
    // "dir/" gives an empty name; like "." and "..", it can only mean a folder.
    if (m_name.empty() || m_name == "." || m_name == "..") Raise("open", EISDIR);
    const int at = base >= 0 ? base : AT_FDCWD;
    const int dirFd = RetryOnInterrupt(
        [&] { return ::openat(at, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dirFd < 0) Raise("open", errno);
    // The old folder is closed only now because `base` may be that same descriptor.
    if (m_dirFd >= 0) ::close(m_dirFd);
    m_dirFd = dirFd;
}

void CSaveTarget::Resolve(const std::string& path) {
    CloseAll();
    m_path = path;
    m_kind = Kind::Missing;
    if (path.empty()) Raise("open", ENOENT);
    if (OpenStandardStream(path)) return;
    OpenFolder(path, -1);
    const uid_t self = geteuid();
    for (int links = 0;; ++links) {
        struct stat folder {};
        struct stat seen {};
        if (fstat(m_dirFd, &folder) != 0) Raise("open", errno);
        if (fstatat(m_dirFd, m_name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) Raise("open", errno);
            return;  // Missing: the caller creates it in this folder
        }
        // Folders skip the ownership rule; opening one for writing fails in OpenExisting anyway.
        if (!S_ISDIR(seen.st_mode) && !SharedFolderAllows(folder, seen.st_uid, self)) {
            Refuse(std::string(KindText(seen.st_mode)) + " of another user (uid " +
                   std::to_string(seen.st_uid) +
                   ") in a shared folder; remove it or choose another name");
        }
        if (!S_ISLNK(seen.st_mode)) {
            OpenExisting(seen);
            return;
        }
        // `links` counts those already followed, so 40 links pass and the 41st raises.
        if (links == kLinksMax) Raise("open", ELOOP);
        // Some links, such as those under /proc, report size 0, hence the fallback of 255. The
        // extra byte exposes a longer text: a result that fills the buffer may have been cut.
        std::string text(static_cast<size_t>(seen.st_size > 0 ? seen.st_size : 255) + 1, '\0');
        const ssize_t length = readlinkat(m_dirFd, m_name.c_str(), text.data(), text.size());
        if (length < 0) Raise("open", errno);
        if (static_cast<size_t>(length) >= text.size()) Raise("open", ENAMETOOLONG);
        text.resize(static_cast<size_t>(length));
        OpenFolder(text, m_dirFd);  // an absolute link ignores the folder it sits in
    }
}

void CSaveTarget::OpenExisting(const struct stat& seen) {
    // Without blocking: a FIFO that nobody reads fails at once instead of waiting for ever.
    m_fd = RetryOnInterrupt([&] {
        return ::openat(m_dirFd, m_name.c_str(),
                        O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    });
    if (m_fd < 0 && errno == ENXIO && S_ISFIFO(seen.st_mode)) {
        Refuse("a FIFO that no process reads");
    }
    if (m_fd < 0) Raise("open", errno);
    if (fstat(m_fd, &m_info) != 0) Raise("open", errno);
    // The entry may change between fstatat and openat; the same device and inode prove that the
    // file opened is the one whose owner was checked.
    if (m_info.st_dev != seen.st_dev || m_info.st_ino != seen.st_ino) {
        Refuse("it was replaced while it was being opened");
    }
    const int flags = fcntl(m_fd, F_GETFL);
    // Only the open had to be non-blocking; later writes should wait for room in a full pipe.
    if (flags >= 0) (void)fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    m_kind = Kind::Existing;
}

}  // namespace platform
