/*
 * Times the message loop from two sides. The probe thread stamps and posts one message at a time,
 * and Answer measures its wait before letting the next one go; Tick measures the gaps between
 * timer messages.
 */
#include "gui/win32/loop_probe.h"

namespace {

constexpr std::chrono::milliseconds kProbePause{2};

}  // namespace

CLoopProbe::~CLoopProbe() {
    if (m_bRunning) Stop();
}

void CLoopProbe::Start(HWND window) {
    if (m_bRunning) return;
    m_hWindow = window;
    m_bRunning = true;
    m_stop = false;
    m_waiting = false;
    m_longestWait = 0;
    m_lastTick = Clock::now();
    m_longestGap = Clock::duration::zero();
    SetTimer(window, kTimerId, USER_TIMER_MINIMUM, nullptr);
    m_thread = std::thread([this] {
        while (!m_stop) {
            if (!m_waiting) {
                // Written before m_waiting is set, so Answer, which checks that flag first, reads
                // the stamp of this probe.
                m_postedAt = Clock::now().time_since_epoch().count();
                m_waiting = true;
                if (!PostMessageW(m_hWindow, kMessage, 0, 0)) m_waiting = false;
            }
            std::this_thread::sleep_for(kProbePause);
        }
    });
}

void CLoopProbe::Answer() {
    if (!m_bRunning || !m_waiting) return;
    const Clock::rep waited = Clock::now().time_since_epoch().count() - m_postedAt;
    if (waited > m_longestWait) m_longestWait = waited;
    m_waiting = false;
}

void CLoopProbe::Tick() {
    if (!m_bRunning) return;
    const Clock::time_point now = Clock::now();
    if (now - m_lastTick > m_longestGap) m_longestGap = now - m_lastTick;
    m_lastTick = now;
}

CLoopProbe::Figures CLoopProbe::Stop() {
    // Closes the gap still open: with the last tick at 10 ms and Stop at 90 ms, 80 ms count.
    Tick();
    KillTimer(m_hWindow, kTimerId);
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    m_bRunning = false;
    using Ms = std::chrono::duration<double, std::milli>;
    return Figures{Ms(Clock::duration(m_longestWait.load())).count(), Ms(m_longestGap).count()};
}
