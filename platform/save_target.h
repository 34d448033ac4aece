#pragma once
// Where a save's path leads, found one name at a time so that nobody else decides it. A symbolic
// link is followed to its final target by hand; in a shared folder (sticky and writable by
// others, such as /tmp) a link, file or FIFO that belongs neither to this process's user nor to
// the folder's owner is refused, as the kernel's protected_symlinks, protected_regular and
// protected_fifos guards would do (the tool does not rely on them being on). The final target
// is opened for writing without truncation and without blocking, and checked to be the entry
// that was looked at. The names of the process's own standard output and error lead to those
// descriptors, which are written without reopening.
#include <string>

#include <sys/stat.h>

namespace platform {

class CSaveTarget {
public:
    enum class Kind { Missing, Existing, StandardStream };

    CSaveTarget() = default;
    CSaveTarget(const CSaveTarget&) = delete;
    CSaveTarget& operator=(const CSaveTarget&) = delete;
    ~CSaveTarget();

    // Resolves `path`. Raises CFileException naming `path` for a refusal or a failure.
    void Resolve(const std::string& path);

    Kind GetKind() const { return m_kind; }
    // The folder holding the final name (Missing, Existing); owned by this object until Release.
    int FolderFd() const { return m_dirFd; }
    const std::string& Name() const { return m_name; }
    // The opened target (Existing: the file; StandardStream: a duplicate of the stream).
    int Fd() const { return m_fd; }
    const struct stat& Info() const { return m_info; }
    // Hands both descriptors over to the caller.
    void Release(int* dirFd, int* fd);

    // The rule of the shared folders: may an entry with this owner be used in this folder?
    static bool SharedFolderAllows(const struct stat& folder, uid_t owner, uid_t self);

private:
    [[noreturn]] void Raise(const char* what, int error) const;
    [[noreturn]] void Refuse(const std::string& why) const;
    bool OpenStandardStream(const std::string& path);
    // Opens the folder of `path` (relative to `base`, -1 for the working folder).
    void OpenFolder(const std::string& path, int base);
    void OpenExisting(const struct stat& seen);
    void CloseAll() noexcept;

    std::string m_path;  // as given, for the messages
    std::string m_name;
    Kind m_kind = Kind::Missing;
    int m_dirFd = -1;
    int m_fd = -1;
    struct stat m_info {};
};

}  // namespace platform
