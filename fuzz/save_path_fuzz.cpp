// The save path of a downloaded configuration for data of any content and length, onto targets
// of several kinds in a private folder: a new file, an existing longer file, a symlink to a file.
// Every save must leave exactly the data behind the target, keep a symlink a symlink, log the
// lines of a save, and leave no other file in the folder. Input: one byte picks the target, the
// rest is the data.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "transfer/file_store.h"
#include "transfer/line_sink.h"
#include "transfer/transfer_log.h"

namespace {

namespace fs = std::filesystem;

class CountingSink : public CLineSink {
public:
    bool AddLine(const std::string& line) override {
        lines.push_back(line);
        return true;
    }
    std::vector<std::string> lines;
};

const fs::path& Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "kandrel-save-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

std::vector<uint8_t> Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int kind = data[0] % 3;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    const fs::path folder = Folder();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    const fs::path target = folder / "device.cfg";
    const fs::path pointed = folder / "pointed.cfg";
    if (kind == 1) std::ofstream(target, std::ios::binary) << std::string(bytes.size() + 50, 'x');
    if (kind == 2) {
        std::ofstream(pointed, std::ios::binary) << "old";
        fs::create_symlink(pointed, target);
    }

    auto sink = std::make_shared<CountingSink>();
    CTransferLog log(sink);
    CFileStore store(&log);
    Check(store.SaveFile(target.string(), bytes.data(), static_cast<int32_t>(bytes.size())) == 1);
    Check(sink->lines.size() == 3 && sink->lines[1] == "Writing data..." &&
          sink->lines[2] == "Closing file.");
    Check(Read(target) == bytes);
    Check(fs::is_symlink(target) == (kind == 2));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
    Check(entries == (kind == 2 ? 2u : 1u));  // no temporary file left behind
    return 0;
}
