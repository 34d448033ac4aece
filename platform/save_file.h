#pragma once
// A file written whole by a save. Open finds the target through CSaveTarget (links followed by
// hand, the shared-folder rule, no blocking on a FIFO) and then picks how to write it:
// - a new name, or a regular file with one link whose owner, group, extended attributes and ACL
//   the new file can take: the data go to a new private file beside it that is renamed over it
//   once complete, so a failed save leaves the old file as it was;
// - any other regular file (hard-linked, or whose owner, group or attributes cannot be carried
//   over): the data are kept until Close and only then written over the file in place, so that
//   it stays what it is;
// - the process's own standard output or error, a FIFO or a device: written through at once.
// Open, Write, Flush and Close raise CFileException naming the target path; Abort and the
// destructor drop an unfinished save, removing any file that it created.
#include <cstdint>
#include <string>

namespace platform {

class CSaveFile {
public:
    CSaveFile() = default;
    CSaveFile(const CSaveFile&) = delete;
    CSaveFile& operator=(const CSaveFile&) = delete;
    ~CSaveFile();

    void Open(const std::string& path);
    void Write(const void* data, uint64_t count);
    void Flush();
    // Completes the save: the new file is closed and put in place of the target.
    void Close();
    void Abort() noexcept;
    // True when the data go to a new file that replaces the target at Close.
    bool Replaces() const { return m_tempFd >= 0; }

private:
    [[noreturn]] void Raise(const char* what, int error);
    void OpenTarget();
    bool CreateTemporary();
    // Gives the new file the target's owner, group and attributes; false when one cannot be.
    bool CopyOwnerAndAttributes() noexcept;
    void CopyOwnerAndMode() noexcept;
    void WritePending();
    void CloseAll() noexcept;

    std::string m_path;
    std::string m_name;      // the target's name inside its folder
    std::string m_tempName;  // the new file's name, while it exists
    int m_dirFd = -1;
    int m_fd = -1;  // the target
    int m_tempFd = -1;
    int m_tempSlot = -1;
    int m_createdSlot = -1;
    bool m_bCreated = false;  // the target did not exist before Open
    bool m_bInPlace = false;  // the data wait in m_pending until Close writes them over m_fd
    std::string m_pending;
};

}  // namespace platform
