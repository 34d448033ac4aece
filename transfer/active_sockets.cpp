#include "transfer/active_sockets.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<platform::SOCKET> sockets;
    bool aborting = false;
};

// Never destroyed: a job thread may still close its socket while statics are torn down.
Registry& TheRegistry() {
    static auto* registry = new Registry;
    return *registry;
}

}  // namespace

bool CActiveSockets::Add(platform::SOCKET s) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    if (r.aborting) return false;
    r.sockets.push_back(s);
    return true;
}

void CActiveSockets::Remove(platform::SOCKET s) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = std::find(r.sockets.begin(), r.sockets.end(), s);
    if (it != r.sockets.end()) r.sockets.erase(it);
}

void CActiveSockets::ShutdownAll() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.aborting = true;
    // Under the lock: a socket is removed before it is closed, so its number cannot be reused.
    for (platform::SOCKET s : r.sockets) platform::ShutdownSocket(s);
}

bool CActiveSockets::IsAborting() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.aborting;
}

void CActiveSockets::Reset() {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.aborting = false;
}
