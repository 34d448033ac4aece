#pragma once
// What the process's standard input is, before a command reads from it.
namespace platform {

class CStandardInput {
public:
    // False when standard input is closed, open for writing only, or a folder.
    static bool IsReadable();
    static bool IsTerminal();
};

}  // namespace platform
