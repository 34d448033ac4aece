#include "platform/writable_target.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

bool CWritableTarget::Check(const std::string& path, std::string* error) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    const std::string named = "cannot write '" + path + "': ";
    if (fs::is_directory(status)) {
        *error = named + "it is a folder";
        return false;
    }
    // A pipe or a device is opened once, by the save itself: a reader may see only one open.
    if (fs::exists(status) && !fs::is_regular_file(status)) return true;
    const bool existed = fs::exists(status);
    if (!existed) {
        fs::path folder = fs::path(path).parent_path();
        if (folder.empty()) folder = ".";
        if (!fs::is_directory(folder, ec)) {
            *error = named + "the folder '" + folder.string() + "' does not exist";
            return false;
        }
    }
    {
        // Appending neither truncates nor moves anything of an existing file.
        std::ofstream probe(path, std::ios::binary | std::ios::app);
        if (!probe) {
            *error = named + (existed ? "the file is not writable" : "no file can be made there");
            return false;
        }
    }
    if (!existed) fs::remove(path, ec);
    return true;
}

bool CWritableTarget::CheckFolder(const std::string& folder, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        *error = "cannot write into '" + folder + "': it is not a folder";
        return false;
    }
    // A name no device file takes (those begin with a MAC's hex digits).
    return Check((fs::path(folder) / ".kandrel-write-check").string(), error);
}
