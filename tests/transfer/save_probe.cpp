// One save in a process of its own, so that a test can run it as another user or under a file
// size limit: kandrel-save-probe PATH SIZE [FILE_SIZE_LIMIT]. The data are PatternBytes(SIZE, 7);
// the log lines go to standard error and the exit status is SaveFile's result.
#include <signal.h>
#include <sys/resource.h>

#include <iostream>
#include <memory>
#include <string>

#include "tests/transfer/transfer_test_support.h"
#include "transfer/file_store.h"
#include "transfer/line_sink.h"
#include "transfer/transfer_log.h"

namespace {

class ErrorStreamSink : public CLineSink {
public:
    bool AddLine(const std::string& line) override {
        std::cerr << line << '\n' << std::flush;
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: kandrel-save-probe PATH SIZE [FILE_SIZE_LIMIT]\n";
        return 100;
    }
    if (argc == 4) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{std::stoull(argv[3]), std::stoull(argv[3])};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 101;
    }
    const auto data = transfer_test::PatternBytes(std::stoull(argv[2]), 7);
    CTransferLog log(std::make_shared<ErrorStreamSink>());
    CFileStore store(&log);
    return store.SaveFile(argv[1], data.data(), static_cast<int32_t>(data.size()));
}
