#include "transfer/file_store.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>

#include "platform/file.h"
#include "platform/file_exception.h"
#include "transfer/transfer_log.h"

namespace {

constexpr unsigned kReadFlags = platform::CFile::modeRead | platform::CFile::shareDenyWrite;
constexpr unsigned kWriteFlags =
    platform::CFile::modeCreate | platform::CFile::modeWrite | platform::CFile::typeBinary;
constexpr size_t kMaxDescription = 1023;

std::string OpeningLine(const std::string& path) { return "Opening  file '" + path + "'."; }

// The file that a save really replaces: the target of a symbolic link, not the link.
std::filesystem::path SaveTarget(const std::string& path) {
    std::error_code ec;
    std::filesystem::path target(path);
    if (std::filesystem::is_symlink(target, ec)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec) return resolved;
    }
    return target;
}

// A name beside the target that no other save of this or another process picks.
std::string TemporaryName(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path name = target;
    name += ".part-" + std::to_string(stamp) + "-" + std::to_string(counter++);
    return name.string();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

CFileStore::CFileStore(CTransferLog* log) : m_pLog(log) {}

CFileStore::~CFileStore() = default;

void CFileStore::LogFileError(const std::string& description) {
    m_pLog->AddLine("Unable to open file" + description.substr(0, kMaxDescription));
}

int CFileStore::LoadFile(const std::string& path, std::unique_ptr<uint8_t[]>* buffer,
                         int32_t* length) {
    platform::CFile file;
    try {
        file.Open(path, kReadFlags);
        m_pLog->AddLine(OpeningLine(path));
        m_pLog->AddLine("Reading file data.");
        int result = ReadAll(file, buffer, length);
        m_pLog->AddLine("Closing file.");
        file.Close();
        return result;
    } catch (const platform::CFileException& e) {
        LogFileError(e.GetErrorMessage());
        file.Abort();
        return 0;
    }
}

int CFileStore::ReadAll(platform::CFile& file, std::unique_ptr<uint8_t[]>* buffer,
                        int32_t* length) {
    const uint64_t size = file.GetLength();  // a failure here goes to LoadFile's handler
    // The header's length and the send count are signed 32-bit: a larger file would go out
    // with a wrapped length.
    if (size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        m_pLog->AddLine("Error: File too large for a transfer (" + std::to_string(size) +
                        " bytes, at most 2147483647)!");
        return 0;
    }
    const auto total = static_cast<int32_t>(size);
    try {
        std::unique_ptr<uint8_t[]> data(new uint8_t[size > 0 ? size : 1]);
        *length = total;
        uint8_t* target = data.get();
        *buffer = std::move(data);
        int32_t got = 0;
        while (got < total) {
            uint32_t count = file.Read(target + got, static_cast<uint32_t>(total - got));
            if (count == 0) break;  // the file shrank: stop instead of reading nothing forever
            got += static_cast<int32_t>(count);
        }
        return got == total ? 1 : 0;
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const platform::CFileException&) {
        return 0;
    }
}

int CFileStore::SaveFile(const std::string& path, const uint8_t* data, int32_t length) {
    const std::filesystem::path target = SaveTarget(path);
    const std::string temporary = TemporaryName(target);
    platform::CFile file;
    try {
        file.Open(temporary, kWriteFlags);
        m_pLog->AddLine(OpeningLine(path));
        m_pLog->AddLine("Writing data...");
        file.Write(data, length > 0 ? static_cast<uint64_t>(length) : 0);
        file.Flush();
        m_pLog->AddLine("Closing file.");
        file.Close();
        // Keep the permissions of the file being replaced.
        std::error_code ec;
        auto status = std::filesystem::status(target, ec);
        if (!ec && std::filesystem::is_regular_file(status)) {
            std::filesystem::permissions(temporary, status.permissions(),
                                         std::filesystem::perm_options::replace, ec);
        }
        platform::CFile::Rename(temporary, target.string());
        return 1;
    } catch (const platform::CFileException& e) {
        std::string description = e.GetErrorMessage();
        // The user chose `path`; the temporary name means nothing to them.
        ReplaceAll(description, temporary, path);
        ReplaceAll(description, target.string(), path);
        LogFileError(description);
        file.Abort();
        platform::CFile::Remove(temporary);
        return 0;
    }
}
