#pragma once
// The wait for a firmware status reply: it starts at the first wait and triples at every
// "flashing started" (saturating instead of wrapping), and the whole status phase ends at a
// bound, so that a device repeating a status without end cannot keep the job for hours. The
// bound lies above the longest path of a working device: a reply at the very end of the first
// wait and of two tripled ones (120 + 360 + 1080 s).
#include <chrono>
#include <cstdint>

class CFirmwareStatusWait {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kBound{30 * 60};

    // The bound's clock starts here.
    explicit CFirmwareStatusWait(int32_t firstWaitSeconds);
    ~CFirmwareStatusWait();

    // The current wait in whole seconds.
    int32_t Current() const { return m_wait; }
    // The wait for the next read: the current one, cut to what is left of the bound (rounded up
    // to a whole second).
    int32_t Next() const;
    // True once the bound has passed: no further read.
    bool Expired() const { return Clock::now() >= m_end; }
    // Multiplies the current wait by 3.
    void Triple();

    // Test seam: replaces the bound for every later status wait.
    static void SetBoundForTesting(std::chrono::milliseconds bound);
    static void RestoreBound();

private:
    int32_t m_wait;
    Clock::time_point m_end;
};
