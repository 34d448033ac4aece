#pragma once
// The file layer's error: raised by CFile's open, read, write, flush and close, carrying a
// description of the failure for the log.
#include <stdexcept>
#include <string>

namespace platform {

class CFileException : public std::runtime_error {
public:
    explicit CFileException(const std::string& description);
    // The description, as the file layer wrote it.
    std::string GetErrorMessage() const;
};

}  // namespace platform
