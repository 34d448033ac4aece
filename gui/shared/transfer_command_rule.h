#pragma once
// The file dialog each transfer command asks with and the job it then runs: open or save, the
// title, the filters ("*.*" first, the command's own second and chosen when the dialog opens),
// and the transfer mode.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class TransferCommandKind { UpdateFirmware, DownloadConfig, UploadConfig };

struct TransferCommandRule {
    bool save = false;
    const char* title = "";
    std::vector<std::pair<std::string, std::string>> filters;  // (description, pattern)
    int initialFilter = 2;                                     // counted from 1
    int32_t mode = 0;

    static TransferCommandRule For(TransferCommandKind kind);
    // The file dialog is shown with any row selected; the job runs only with exactly one.
    static bool AsksForFile(size_t selected) { return selected > 0; }
};
