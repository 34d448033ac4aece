/*
 * Combines a wait per read, which can triple, with an end time fixed at construction from a
 * process-wide bound. Changing that bound therefore does not move waits already begun.
 */
#include "transfer/firmware_status_wait.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace {
std::atomic<long long> g_boundMs{std::chrono::milliseconds(CFirmwareStatusWait::kBound).count()};
}  // namespace

CFirmwareStatusWait::CFirmwareStatusWait(int32_t firstWaitSeconds)
    : m_wait(firstWaitSeconds), m_end(Clock::now() + std::chrono::milliseconds(g_boundMs.load())) {}

CFirmwareStatusWait::~CFirmwareStatusWait() = default;

int32_t CFirmwareStatusWait::Next() const {
    // Rounding up and the minimum of 1 keep the result from reaching 0: with a wait of 120 and
    // 90.2 s left it is 91, with 0.4 s left it is 1.
    const auto left = std::max<long long>(
        std::chrono::ceil<std::chrono::seconds>(m_end - Clock::now()).count(), 1);
    return static_cast<int32_t>(std::min<long long>(m_wait, left));
}

void CFirmwareStatusWait::Triple() {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Comparing with the limit divided by 3 avoids overflow in the product: 120 becomes 360, while
    // anything above 715827882 becomes 2147483647.
    m_wait = m_wait > kMax / 3 ? kMax : m_wait * 3;
}

void CFirmwareStatusWait::SetBoundForTesting(std::chrono::milliseconds bound) {
    g_boundMs = bound.count();
}

void CFirmwareStatusWait::RestoreBound() { SetBoundForTesting(std::chrono::milliseconds(kBound)); }
