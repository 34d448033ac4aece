#pragma once
// Reads the file of an upload once, from one open, before any device is asked: a FIFO or a
// device file yields its bytes only once, so the jobs send the bytes read here instead of
// opening the file again. The file lines of the read are kept for the jobs' logs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CImageReader {
public:
    // The bytes of `path` and the log lines of its read; false with the reason (that of the
    // file layer, "cannot open the file '...': ...").
    static bool Read(const std::string& path, std::vector<std::string>* lines,
                     std::shared_ptr<const std::vector<uint8_t>>* image, std::string* error);
};
