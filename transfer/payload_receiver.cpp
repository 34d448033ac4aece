/*
 * Fills the caller's buffer piece by piece, and before each piece asks NextWait how long the
 * socket may stay silent. The start time and the byte count belong to the object, so successive
 * Receive calls share one time budget. Each way out goes through Finish, which records the reason
 * that LastEnd reports.
 */
#include "transfer/payload_receiver.h"

#include <algorithm>
#include <atomic>

namespace {
// Read once by each constructor, so a change reaches later receivers but not a running one; atomic
// because receivers may be built on other threads.
std::atomic<long long> g_graceMs{std::chrono::milliseconds(CPayloadReceiver::kGrace).count()};
std::atomic<int64_t> g_floor{CPayloadReceiver::kFloorBytesPerSecond};
std::atomic<long long> g_wholeMs{
    std::chrono::milliseconds(CPayloadReceiver::kWholeTimeMax).count()};
}  // namespace

// m_endBy is computed from m_start, which must therefore stay declared before it. A floor of at
// least 1 keeps NextWait from dividing by zero.
CPayloadReceiver::CPayloadReceiver(platform::SOCKET s, int32_t waitSeconds)
    : m_socket(s),
      m_wait(std::max<int32_t>(waitSeconds, 0)),
      m_start(Clock::now()),
      m_grace(g_graceMs.load()),
      m_endBy(m_start + std::chrono::milliseconds(g_wholeMs.load())),
      m_floor(std::max<int64_t>(g_floor.load(), 1)) {}

CPayloadReceiver::~CPayloadReceiver() = default;

CPayloadReceiver::Clock::duration CPayloadReceiver::NextWait() const {
    // The time the bytes received so far pay for, at the floor's speed.
    const auto earned = std::chrono::microseconds(m_received * 1000000 / m_floor);
    const Clock::time_point floorDeadline = m_start + m_grace + earned;
    const Clock::duration left = std::min(floorDeadline, m_endBy) - Clock::now();
    return std::min<Clock::duration>(left, m_wait);
}

// Only a closed peer yields a partial count; time-outs, crossed bounds and errors return 0
// although bytes may already be in the buffer. LastEnd tells them apart.
int32_t CPayloadReceiver::Receive(uint8_t* buffer, int32_t length) {
    int32_t got = 0;
    while (got < length) {
        const Clock::duration wait = NextWait();
        if (wait <= Clock::duration::zero()) return Finish(Overdue(), 0);
        const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(wait).count();
        const int ready = platform::WaitReadable(m_socket, static_cast<long>(micro / 1000000),
                                                 static_cast<long>(micro % 1000000));
        // A wait shorter than the time-out was cut by one of the bounds, so its expiry is blamed
        // on that bound and not on the time-out.
        if (ready == 0) return Finish(wait < m_wait ? Overdue() : End::TimedOut, 0);
        if (ready < 0) return Finish(End::Failed, 0);
        const int count = platform::ReceiveSome(m_socket, buffer + got, length - got);
        if (count == 0) return Finish(End::Closed, got);
        if (count == platform::kSocketError) return Finish(End::Failed, 0);
        got += count;
        m_received += count;
        if (m_onReceived) m_onReceived(m_received);
    }
    return Finish(End::Complete, got);
}

CPayloadReceiver::End CPayloadReceiver::Overdue() const {
    return Clock::now() >= m_endBy ? End::TooLong : End::TooSlow;
}

int32_t CPayloadReceiver::Finish(End end, int32_t result) {
    m_end = end;
    return result;
}

void CPayloadReceiver::SetFloorForTesting(std::chrono::milliseconds grace, int64_t bytesPerSecond) {
    g_graceMs = grace.count();
    g_floor = bytesPerSecond;
}

void CPayloadReceiver::SetWholeTimeForTesting(std::chrono::milliseconds bound) {
    g_wholeMs = bound.count();
}

std::chrono::seconds CPayloadReceiver::WholeTimeMax() {
    return std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::milliseconds(g_wholeMs.load()));
}

void CPayloadReceiver::RestoreFloor() {
    SetFloorForTesting(std::chrono::milliseconds(kGrace), kFloorBytesPerSecond);
    SetWholeTimeForTesting(kWholeTimeMax);
}
