#pragma once
// Whether the process's standard output is a terminal (or a console on Windows): device texts
// printed there are escaped, while a file or a pipe gets them exactly.
namespace platform {

class CStandardOutput {
public:
    static bool IsTerminal();
};

}  // namespace platform
