/*
 * Moves whole files between disk and memory and answers with 1 or 0, catching file errors here
 * instead of passing them on. Loading opens the file and then takes one of two paths: a pipe is
 * gathered piece by piece, since it has no length, and anything else is read into a buffer sized
 * from its length. The reading steps catch their own read and memory failures, so LoadFile still
 * logs and closes the file after them; errors from opening, closing or asking for the length reach
 * its own handler.
 */
#include "transfer/file_store.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

#include "platform/file.h"
#include "platform/file_exception.h"
#include "platform/save_file.h"
#include "transfer/transfer_log.h"

namespace {

constexpr unsigned kReadFlags = platform::CFile::modeRead | platform::CFile::shareDenyWrite;
constexpr size_t kMaxDescription = 1023;

std::string OpeningLine(const std::string& path) { return "Opening  file '" + path + "'."; }

}  // namespace

CFileStore::CFileStore(CTransferLog* log) : m_pLog(log) {}

CFileStore::~CFileStore() = default;

// Only the log line is cut to kMaxDescription characters; the failure reason keeps the whole
// description.
void CFileStore::LogFileError(const std::string& description) {
    m_pLog->AddLine("Unable to open file" + description.substr(0, kMaxDescription));
    m_pLog->NoteFailure("cannot open the file" + description);
}

int CFileStore::LoadFile(const std::string& path, std::unique_ptr<uint8_t[]>* buffer,
                         int32_t* length) {
    platform::CFile file;
    try {
        file.Open(path, kReadFlags);
        // Logged after Open, so an open that throws leaves the error line without an opening line
        // before it.
        m_pLog->AddLine(OpeningLine(path));
        m_pLog->AddLine("Reading file data.");
        int result = ReadAll(file, buffer, length);
        m_pLog->AddLine("Closing file.");
        // Close is still inside the try: if it throws, the load gives 0 although the buffer and
        // length may already be with the caller.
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
    if (file.IsPipe()) return ReadPipe(file, buffer, length);
    const uint64_t size = file.GetLength();  // a failure here goes to LoadFile's handler
    // The header's length and the send count are signed 32-bit: a larger file would go out
    // with a wrapped length.
    if (size > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        m_pLog->AddLine("Error: File too large for a transfer (" + std::to_string(size) +
                        " bytes, at most 2147483647)!");
        m_pLog->NoteFailure("the file is too large for a transfer");
        return 0;
    }
    const auto total = static_cast<int32_t>(size);
    try {
        // An empty file gets a one-byte buffer and length 0; the loop below then does not run and
        // the result is 1.
        std::unique_ptr<uint8_t[]> data(new uint8_t[size > 0 ? size : 1]);
        *length = total;
        // The raw pointer is taken before the move, which leaves `data` null. The caller owns the
        // buffer from here on, so a read that fails later leaves it partly filled, with the full
        // length already set.
        uint8_t* target = data.get();
        *buffer = std::move(data);
        int32_t got = 0;
        // One Read may give less than asked for: if 10 bytes arrive as 6 and then 4, the second
        // call asks for 4 at offset 6.
        while (got < total) {
            uint32_t count = file.Read(target + got, static_cast<uint32_t>(total - got));
            if (count == 0) break;  // the file shrank: stop instead of reading nothing forever
            got += static_cast<int32_t>(count);
        }
        if (got == total) return 1;
        m_pLog->NoteFailure("the file gave fewer bytes than its length");
        return 0;
    } catch (const std::bad_alloc&) {
        m_pLog->NoteFailure("out of memory");
        return 0;
    } catch (const platform::CFileException&) {
        m_pLog->NoteFailure("cannot read the file");
        return 0;
    }
}

int CFileStore::SaveFile(const std::string& path, const uint8_t* data, int32_t length) {
    platform::CSaveFile file;
    try {
        file.Open(path);
        m_pLog->AddLine(OpeningLine(path));
        m_pLog->AddLine("Writing data...");
        // A negative length writes nothing; converted directly, -1 would become a count of 2^64 -
        // 1.
        file.Write(data, length > 0 ? static_cast<uint64_t>(length) : 0);
        file.Flush();
        m_pLog->AddLine("Closing file.");
        file.Close();
        return 1;
    } catch (const platform::CFileException& e) {
        LogFileError(e.GetErrorMessage());
        file.Abort();
        return 0;
    }
}

// Buffer and length are handed out only after the pipe has ended, so unlike in ReadAll a failure
// leaves both of the caller's variables untouched.
int CFileStore::ReadPipe(platform::CFile& file, std::unique_ptr<uint8_t[]>* buffer,
                         int32_t* length) {
    constexpr uint32_t kPiece = 1 << 16;
    const auto most = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    try {
        std::vector<uint8_t> bytes;
        for (;;) {
            const size_t at = bytes.size();
            // Makes room for a full piece, which is trimmed to what arrived after the read. Reads
            // of 100, 50 and 0 bytes take the size from 65536 to 100, from 65636 to 150, and from
            // 65686 back to 150, where the loop ends.
            bytes.resize(at + kPiece);
            const uint32_t count = file.Read(bytes.data() + at, kPiece);
            bytes.resize(at + count);
            if (count == 0) break;
            // Checked after each piece, so the excess held in memory stays below one piece and the
            // later cast of the size to int32_t cannot wrap.
            if (bytes.size() > most) {
                m_pLog->AddLine(
                    "Error: File too large for a transfer (more than 2147483647 "
                    "bytes)!");
                m_pLog->NoteFailure("the file is too large for a transfer");
                return 0;
            }
        }
        std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        *length = static_cast<int32_t>(bytes.size());
        *buffer = std::move(data);
        return 1;
    } catch (const std::bad_alloc&) {
        m_pLog->NoteFailure("out of memory");
        return 0;
    } catch (const platform::CFileException&) {
        m_pLog->NoteFailure("cannot read the file");
        return 0;
    }
}
