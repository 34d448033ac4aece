#include "platform/secret_scope.h"

#include <memory>
#include <mutex>

#include "platform/secret_memory.h"

namespace platform {

namespace {

struct Holders {
    std::mutex mutex;
    int count = 0;
    std::unique_ptr<CSecretMemory> memory;
};

// Never destroyed: a scan thread may still end a scope while static objects are torn down.
Holders& Shared() {
    static auto* holders = new Holders;
    return *holders;
}

}  // namespace

CSecretScope::CSecretScope() {
    std::lock_guard lock(Shared().mutex);
    if (Shared().count++ == 0) Shared().memory = std::make_unique<CSecretMemory>();
}

CSecretScope::~CSecretScope() {
    std::lock_guard lock(Shared().mutex);
    if (--Shared().count == 0) Shared().memory.reset();
}

}  // namespace platform
