#pragma once
// Ctrl-C as a request to stop instead of an end: once installed, SIGINT (a console's Ctrl-C on
// Windows) only raises a flag that a long-running command looks at between its steps, so that
// it can finish the step, print what it has and end normally.
namespace platform {

class CInterruptFlag {
public:
    static void Install();
    static bool Raised();
    // Lowers the flag (tests, and a command that starts again).
    static void Clear();
    // Raises the flag as Ctrl-C would (tests).
    static void Raise();
};

}  // namespace platform
