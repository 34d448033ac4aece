#pragma once
// Measures how long the UI thread's message loop went without coming round, for the benchmarks
// (they read it from the window report). A probe thread posts a message to the window, waits
// until the window has taken it and posts the next a few milliseconds later: the longest wait
// is the longest time the loop took no message. Beside it a timer of the shortest period ticks
// on the window; a timer message is the last one a loop takes (after posted calls, input and
// painting), so the longest gap between two ticks is how long the window's timers waited.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <thread>

class CLoopProbe {
public:
    static constexpr UINT kMessage = WM_APP + 0x50;
    static constexpr UINT_PTR kTimerId = 0x4C50;

    CLoopProbe() = default;
    CLoopProbe(const CLoopProbe&) = delete;
    CLoopProbe& operator=(const CLoopProbe&) = delete;
    ~CLoopProbe();

    void Start(HWND window);
    // kMessage, on the UI thread.
    void Answer();
    // WM_TIMER kTimerId.
    void Tick();
    struct Figures {
        double longestBlockMs = 0;     // a posted message's longest wait
        double longestTimerGapMs = 0;  // the longest time between two ticks, the last included
    };
    Figures Stop();
    bool Running() const { return m_bRunning; }

private:
    using Clock = std::chrono::steady_clock;
    HWND m_hWindow = nullptr;
    bool m_bRunning = false;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_waiting{false};        // a probe message is on its way
    std::atomic<Clock::rep> m_postedAt{0};     // when it was posted
    std::atomic<Clock::rep> m_longestWait{0};  // written on the UI thread only
    Clock::time_point m_lastTick;
    Clock::duration m_longestGap{};
};
