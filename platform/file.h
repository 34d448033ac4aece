#pragma once
// A file opened by path with the platform's open flags. Open, Read, Write, Flush, Close,
// GetLength and Rename raise CFileException on failure; Abort closes without raising.
#include <cstdint>
#include <string>

namespace platform {

class CFile {
public:
    // Open flags, with the values of the platform's file class.
    static constexpr unsigned modeRead = 0x0000;
    static constexpr unsigned modeWrite = 0x0001;
    static constexpr unsigned modeReadWrite = 0x0002;
    static constexpr unsigned shareDenyWrite = 0x0020;
    static constexpr unsigned modeCreate = 0x1000;
    static constexpr unsigned typeBinary = 0x8000;

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile();

    void Open(const std::string& path, unsigned flags);
    uint64_t GetLength() const;
    // True for a pipe or FIFO: it has no length, and its bytes come once, until its end.
    bool IsPipe() const;
    // Reads up to `count` bytes; returns how many were read (0 at the end of the file).
    uint32_t Read(void* buffer, uint32_t count);
    // Writes all `count` bytes.
    void Write(const void* data, uint64_t count);
    void Flush();
    void Close();
    void Abort() noexcept;
    bool IsOpen() const { return m_fd >= 0; }

    // Puts `from` in place of `to` in one step (replacing `to` when it exists).
    static void Rename(const std::string& from, const std::string& to);
    // Removes a file; false when it could not be removed.
    static bool Remove(const std::string& path) noexcept;

private:
    [[noreturn]] void Raise(const char* what, int error) const;

    int m_fd = -1;
    std::string m_path;
};

}  // namespace platform
