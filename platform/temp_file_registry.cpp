#include "platform/temp_file_registry.h"

#include <atomic>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kSlots = 32;
constexpr size_t kNameSize = 64;

// A slot is claimed (1) while Add fills it and ready (2) once the handler may use it.
struct Slot {
    std::atomic<int> state{0};
    int dirFd = -1;
    char name[kNameSize] = {};
};

Slot g_slots[kSlots];

void OnSignal(int signal) {
    CTempFileRegistry::RemoveAll();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

int CTempFileRegistry::Add(int dirFd, const char* name) noexcept {
    const size_t length = std::strlen(name);
    if (length >= kNameSize) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!g_slots[i].state.compare_exchange_strong(expected, 1)) continue;
        g_slots[i].dirFd = dirFd;
        std::memcpy(g_slots[i].name, name, length + 1);
        g_slots[i].state.store(2);
        return i;
    }
    return -1;
}

void CTempFileRegistry::Drop(int slot) noexcept {
    if (slot >= 0 && slot < kSlots) g_slots[slot].state.store(0);
}

void CTempFileRegistry::RemoveAll() noexcept {
    for (Slot& slot : g_slots) {
        if (slot.state.load() == 2) unlinkat(slot.dirFd, slot.name, 0);
    }
}

void CTempFileRegistry::RemoveOnSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Ctrl-C, kill, a closed terminal and Ctrl-\ all end a save the same way.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
    // A file size limit (ulimit -f) makes the write fail with EFBIG, an ordinary write error
    // that the save reports and cleans up after, instead of ending the process without a word.
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
