#pragma once
// Writes a list to a file the way a save does: the old file stays as it was until the
// new one is complete.
#include <string>

class CListFileWriter {
public:
    // false with the reason (naming the path) when the file could not be written.
    static bool Write(const std::string& path, const std::string& text, std::string* error);
};
