#pragma once
// A file written whole by a save. Open opens the target for writing without truncating it, so
// the system's own rules decide whether it may be written at all (read-only file, folder, missing
// folder, protected symlink). A regular file that is not a symlink is then replaced in one step:
// the data go to a new private file beside it, which takes the old file's mode (and owner where
// permitted) and is renamed over it once complete, so a failed save leaves the old file as it
// was. Anything else (a symlink, a device, a FIFO), and a file in a folder where no new file can
// be made, is truncated and written through the descriptor already opened.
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
    void CopyOwnerAndMode() noexcept;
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
};

}  // namespace platform
