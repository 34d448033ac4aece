#include "platform/extended_attributes.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <sys/xattr.h>

namespace platform {
namespace {

// The attribute list or value, grown until it fits; false when it cannot be read.
template <typename Read>
bool ReadGrowing(Read read, std::vector<char>* buffer) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) return false;
        buffer->resize(static_cast<size_t>(size));
        if (size == 0) return true;
        const ssize_t got = read(buffer->data(), buffer->size());
        if (got >= 0) {
            buffer->resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;  // it grew meanwhile: ask again
    }
    return false;
}

}  // namespace

bool CExtendedAttributes::Copy(int from, int to) noexcept {
    try {
        std::vector<char> names;
        if (!ReadGrowing([&](char* list, size_t size) { return flistxattr(from, list, size); },
                         &names)) {
            return errno == ENOTSUP;  // a file system without attributes: nothing to keep
        }
        std::vector<char> value;
        std::vector<char> present;
        for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
            const char* name = names.data() + at;
            if (!ReadGrowing(
                    [&](char* data, size_t size) { return fgetxattr(from, name, data, size); },
                    &value)) {
                return false;
            }
            // The new file may carry it already (a label given at creation).
            if (ReadGrowing(
                    [&](char* data, size_t size) { return fgetxattr(to, name, data, size); },
                    &present) &&
                present == value) {
                continue;
            }
            if (fsetxattr(to, name, value.data(), value.size(), 0) != 0) return false;
        }
        return true;
    } catch (...) {
        return false;  // no memory for a list or a value
    }
}

}  // namespace platform
