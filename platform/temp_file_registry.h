#pragma once
// Files that exist only while a save runs (the new file beside the target). A program that wants
// them gone when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends it calls RemoveOnSignals once; the
// handler removes every registered file and then lets the signal end the process as it would
// have. SIGXFSZ is ignored from then on, so that a file size limit fails the write instead.
namespace platform {

class CTempFileRegistry {
public:
    // Registers `name` inside the open folder `dirFd`; the folder stays open until Drop. Returns
    // the slot, or -1 when every slot is taken or the name is too long (nothing is registered).
    static int Add(int dirFd, const char* name) noexcept;
    // Forgets a slot from Add; -1 is ignored.
    static void Drop(int slot) noexcept;
    // Removes every registered file now; safe inside a signal handler.
    static void RemoveAll() noexcept;
    // Installs the handler described above (SIGINT, SIGTERM and SIGBREAK on Windows).
    static void RemoveOnSignals();
};

}  // namespace platform
