/*
 * Passes the description to std::runtime_error and returns it through what().
 */
#include "platform/file_exception.h"

namespace platform {

CFileException::CFileException(const std::string& description) : std::runtime_error(description) {}

std::string CFileException::GetErrorMessage() const { return what(); }

}  // namespace platform
