#pragma once
// Memory that holds a secret (a device password). Wipe overwrites it in a way the compiler
// cannot drop as a dead store. A CSecretMemory object keeps the process from writing a core
// dump (and, on Linux, other processes of the user from reading its memory) while it lives;
// on Windows it keeps crash reports with a memory dump from being offered.
#include <cstddef>
#include <string>

namespace platform {

class CSecretMemory {
public:
    CSecretMemory();
    ~CSecretMemory();
    CSecretMemory(const CSecretMemory&) = delete;
    CSecretMemory& operator=(const CSecretMemory&) = delete;

    static void Wipe(void* data, size_t size) noexcept;
    // Wipes the whole buffer of `text` (its capacity, not only its length) and empties it.
    static void Wipe(std::string& text) noexcept;
    // True while core dumps are off (also when something else turned them off).
    static bool CoreDumpsOff();

private:
    bool m_bChanged = false;
    // The state to restore: the dumpable flag and core size limit (POSIX), the error mode
    // (Windows).
    [[maybe_unused]] int m_dumpable = 1;
    [[maybe_unused]] unsigned long long m_coreLimit = 0;
    [[maybe_unused]] unsigned m_errorMode = 0;
};

}  // namespace platform
