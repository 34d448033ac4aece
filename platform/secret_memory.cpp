#include "platform/secret_memory.h"

#include <cstring>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform {

CSecretMemory::CSecretMemory() {
    rlimit core{};
    if (getrlimit(RLIMIT_CORE, &core) == 0) {
        m_coreLimit = core.rlim_cur;
        core.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &core);
    }
    m_dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    m_bChanged = true;
}

CSecretMemory::~CSecretMemory() {
    if (!m_bChanged) return;
    if (m_dumpable > 0) prctl(PR_SET_DUMPABLE, m_dumpable, 0, 0, 0);
    rlimit core{};
    if (getrlimit(RLIMIT_CORE, &core) == 0) {
        core.rlim_cur = static_cast<rlim_t>(m_coreLimit);
        setrlimit(RLIMIT_CORE, &core);
    }
}

void CSecretMemory::Wipe(void* data, size_t size) noexcept {
    if (data == nullptr || size == 0) return;
    std::memset(data, 0, size);
    // The barrier makes the stores observable, so they are not removed as dead.
    asm volatile("" : : "r"(data) : "memory");
}

void CSecretMemory::Wipe(std::string& text) noexcept {
    text.resize(text.capacity());
    Wipe(text.data(), text.size());
    text.clear();
}

bool CSecretMemory::CoreDumpsOff() {
    rlimit core{};
    return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 &&
           (getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_cur == 0);
}

}  // namespace platform
