// CTempFileRegistry on Windows: files are registered by their whole path (there are no folder
// descriptors); Ctrl+C and Ctrl+Break reach the handler as SIGINT and SIGBREAK.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/temp_file_registry.h"

namespace platform {
namespace {

constexpr int kSlots = 32;
constexpr size_t kNameSize = 520;

// A slot is claimed (1) while Add fills it and ready (2) once the handler may use it.
struct Slot {
    std::atomic<int> state{0};
    char name[kNameSize] = {};
};

Slot g_slots[kSlots];

void OnSignal(int signal) {
    CTempFileRegistry::RemoveAll();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

int CTempFileRegistry::Add(int, const char* name) noexcept {
    const size_t length = std::strlen(name);
    if (length >= kNameSize) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!g_slots[i].state.compare_exchange_strong(expected, 1)) continue;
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
        if (slot.state.load() == 2) std::remove(slot.name);
    }
}

void CTempFileRegistry::RemoveOnSignals() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGBREAK, OnSignal);
}

}  // namespace platform
