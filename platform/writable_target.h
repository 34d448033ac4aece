#pragma once
// Checks, before a command scans, that a local file it will write can be written at all, so a
// missing folder, a folder in the way or a read-only file fails at once instead of after the
// network work. An existing file is opened for appending and left as it was; a file the check
// had to create is removed again; a pipe or device is left to the save itself.
#include <string>

class CWritableTarget {
public:
    // false with the reason (naming the path) when `path` cannot be written.
    static bool Check(const std::string& path, std::string* error);
    // A folder that files can be made in: it exists, is a folder and takes a new file.
    static bool CheckFolder(const std::string& folder, std::string* error);
};
