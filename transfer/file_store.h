#pragma once
// Whole-file reads and writes for the transfer jobs, each step logged. LoadFile reads a file into
// one new buffer; SaveFile writes one through platform::CSaveFile, which replaces a plain file
// only once all the data are written and flushed, so a failed save leaves it as it was.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class CFile;
}
class CTransferLog;

class CFileStore {
public:
    explicit CFileStore(CTransferLog* log);
    ~CFileStore();

    // 1 when the whole file was read. A buffer handed out belongs to the caller in any case.
    int LoadFile(const std::string& path, std::unique_ptr<uint8_t[]>* buffer, int32_t* length);
    // The reading step of LoadFile; 0 for a file that yields fewer bytes than its length or is
    // too large for one transfer.
    int ReadAll(platform::CFile& file, std::unique_ptr<uint8_t[]>* buffer, int32_t* length);
    // The reading step for a pipe or FIFO, which has no length: every byte until its end, at
    // most what one transfer can carry.
    int ReadPipe(platform::CFile& file, std::unique_ptr<uint8_t[]>* buffer, int32_t* length);
    // 1 when `path` now holds exactly the data.
    int SaveFile(const std::string& path, const uint8_t* data, int32_t length);

private:
    void LogFileError(const std::string& description);

    CTransferLog* m_pLog;
};
