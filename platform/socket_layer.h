#pragma once
// Start-up and clean-up of the socket layer (Winsock on Windows; nothing to do on POSIX beyond
// counting). Start-ups nest: every successful Startup is balanced by one Cleanup.

namespace platform {

class CSocketLayer {
public:
    // 1 when the layer is ready (version 1.1 on Windows), 0 on failure.
    static int Startup();
    // 1 when a matching Startup existed and the clean-up succeeded, 0 otherwise.
    static int Cleanup();
    // Number of start-ups not yet cleaned up.
    static int ActiveCount();

    // Test seams: make the next start-ups or clean-ups fail.
    static void SetFailStartup(bool fail);
    static void SetFailCleanup(bool fail);
};

}  // namespace platform
