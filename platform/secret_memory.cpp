#include "platform/secret_memory.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace platform {

#ifdef _WIN32
// Windows writes no core file; a crash dump comes from Windows Error Reporting, which the
// default handler of an unhandled exception calls. While the object lives, that exception
// ends the process at once, and the error mode keeps the report dialog away. Other processes
// of the same user can still read the memory: Windows has no per-process switch for that.
namespace {
constexpr UINT kNoCrashReport = SEM_NOGPFAULTERRORBOX;
// The filter before the outermost object, and how many objects live (they nest).
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
int g_depth = 0;

LONG WINAPI EndWithoutReport(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}
}  // namespace

CSecretMemory::CSecretMemory() {
    m_errorMode = GetErrorMode();
    SetErrorMode(m_errorMode | kNoCrashReport);
    if (g_depth++ == 0) g_previousFilter = SetUnhandledExceptionFilter(EndWithoutReport);
    m_bChanged = true;
}

CSecretMemory::~CSecretMemory() {
    if (!m_bChanged) return;
    if (--g_depth == 0) SetUnhandledExceptionFilter(g_previousFilter);
    SetErrorMode(m_errorMode);
}

bool CSecretMemory::CoreDumpsOff() {
    const LPTOP_LEVEL_EXCEPTION_FILTER current = SetUnhandledExceptionFilter(EndWithoutReport);
    SetUnhandledExceptionFilter(current);
    return current == EndWithoutReport && (GetErrorMode() & kNoCrashReport) != 0;
}

void CSecretMemory::Wipe(void* data, size_t size) noexcept {
    if (data == nullptr || size == 0) return;
    SecureZeroMemory(data, size);
}
#else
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

bool CSecretMemory::CoreDumpsOff() {
    rlimit core{};
    return prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 &&
           (getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_cur == 0);
}

void CSecretMemory::Wipe(void* data, size_t size) noexcept {
    if (data == nullptr || size == 0) return;
    std::memset(data, 0, size);
    // The barrier makes the stores observable, so they are not removed as dead.
    asm volatile("" : : "r"(data) : "memory");
}
#endif

void CSecretMemory::Wipe(std::string& text) noexcept {
    text.resize(text.capacity());
    Wipe(text.data(), text.size());
    text.clear();
}

}  // namespace platform
