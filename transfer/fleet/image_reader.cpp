/*
 * Loads a file through the file store with a log that writes into a holder in memory, then hands
 * the caller either the bytes with the held lines or the reason for the failure.
 */
#include "transfer/fleet/image_reader.h"

#include "transfer/file_store.h"
#include "transfer/line_sink.h"
#include "transfer/transfer_log.h"

namespace {

// Keeps the read's log lines until the file is known to be good, and the reason if it is not.
class HeldLines : public CLineSink {
public:
    bool AddLine(const std::string& line) override {
        lines.push_back(line);
        return true;
    }
    void NoteFailure(const std::string& reason) override { failure = reason; }

    std::vector<std::string> lines;
    std::string failure;
};

}  // namespace

// On failure only *error is written; on success *error stays as it was. The bytes are copied into
// a shared constant vector, so several jobs can hold them at once.
bool CImageReader::Read(const std::string& path, std::vector<std::string>* lines,
                        std::shared_ptr<const std::vector<uint8_t>>* image, std::string* error) {
    auto held = std::make_shared<HeldLines>();
    std::unique_ptr<uint8_t[]> buffer;
    int32_t length = 0;
    {
        CTransferLog log(held);
        CFileStore store(&log);
        if (store.LoadFile(path, &buffer, &length) != 1) {
            *error = held->failure.empty() ? "cannot read the file" : held->failure;
            return false;
        }
    }
    *image = std::make_shared<const std::vector<uint8_t>>(buffer.get(), buffer.get() + length);
    *lines = held->lines;
    return true;
}
