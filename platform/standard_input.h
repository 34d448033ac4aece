#pragma once
// What the process's standard input is, before a command reads from it.
namespace platform {

class CStandardInput {
public:
    // False when standard input is closed, open for writing only, or a folder.
    static bool IsReadable();
    static bool IsTerminal();
    // Reads standard input without a buffer from here on (call before the first read): a
    // password read through it leaves no copy in a buffer that nobody wipes, only in the
    // reader's own buffer, which it wipes.
    static void Unbuffer();
};

}  // namespace platform
