#pragma once
// Receives the payload of a configuration download as it arrives. Every wait is bounded by the
// exchange's time-out, and the whole payload by a floor on its average speed: after a grace
// period the device must have sent at least kFloorBytesPerSecond for every second since the
// payload began, so a device that trickles a byte now and then cannot hold the job for ever; and
// the whole payload must arrive within kWholeTimeMax, so that one which keeps just above the
// floor cannot hold it for days either.
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/socket_api.h"

class CPayloadReceiver {
public:
    using Clock = std::chrono::steady_clock;
    // Why the last Receive ended.
    enum class End { Complete, TimedOut, Closed, Failed, TooSlow, TooLong };
    static constexpr int64_t kFloorBytesPerSecond = 1024;
    static constexpr std::chrono::seconds kGrace{10};
    // Real configurations arrive in well under a second.
    static constexpr std::chrono::seconds kWholeTimeMax{std::chrono::minutes(10)};

    // The clock of the speed floor starts here.
    CPayloadReceiver(platform::SOCKET s, int32_t waitSeconds);
    ~CPayloadReceiver();

    // Fills `buffer` with `length` bytes. Returns length when complete; fewer (0 included) when
    // a wait timed out, the speed floor was crossed, the peer closed or the receive failed.
    int32_t Receive(uint8_t* buffer, int32_t length);
    int64_t Received() const { return m_received; }
    End LastEnd() const { return m_end; }
    int32_t WaitSeconds() const { return static_cast<int32_t>(m_wait.count()); }
    // Told Received() after every piece that comes in; none: not told.
    void SetProgress(std::function<void(int64_t received)> onReceived) {
        m_onReceived = std::move(onReceived);
    }

    // Test seam: replaces the grace period and the floor for every later receiver.
    static void SetFloorForTesting(std::chrono::milliseconds grace, int64_t bytesPerSecond);
    // Test seam: replaces the whole-download bound for every later receiver (RestoreFloor
    // restores it too).
    static void SetWholeTimeForTesting(std::chrono::milliseconds bound);
    static std::chrono::seconds WholeTimeMax();
    static void RestoreFloor();

private:
    int32_t Finish(End end, int32_t result);
    // Why a wait cut short by the bounds ended: the whole-download bound or the floor.
    End Overdue() const;
    // How long the next wait may last: the time-out, cut to what the floor leaves.
    Clock::duration NextWait() const;

    platform::SOCKET m_socket;
    std::chrono::seconds m_wait;
    Clock::time_point m_start;
    std::chrono::milliseconds m_grace;
    Clock::time_point m_endBy;  // the whole-download bound
    int64_t m_floor;
    int64_t m_received = 0;
    End m_end = End::Complete;
    std::function<void(int64_t received)> m_onReceived;
};
