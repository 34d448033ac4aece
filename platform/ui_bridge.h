#pragma once
// Carries a call from a worker thread over to the front end's UI thread, either waiting until it
// has run there (the blocking hand-over that a window message sent from a worker gives) or
// queueing it behind the calls before it (a posted message). Once detached, because its window
// has closed, the bridge drops every call: nothing reaches a destroyed window and no worker waits
// on a UI thread that has stopped. The UI thread runs the calls in slices of kSlice and lets its
// event loop come round between them, so a flood of work never freezes the window.
#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class CUiBridge {
public:
    // Queues a callable to run on the UI thread; it runs later, or never once the UI has stopped.
    using Poster = std::function<void(std::function<void()>)>;
    // Tells whether the calling thread is the UI thread (then a call runs at once).
    using ThreadCheck = std::function<bool()>;

    CUiBridge(Poster post, ThreadCheck isUiThread);
    // A bridge that runs every call at once on the caller's thread (console front ends, tests).
    CUiBridge();
    ~CUiBridge();

    // Runs `call` on the UI thread and waits for it. false when the bridge is detached and the
    // call was dropped (before it started, or while it was queued).
    bool Call(const std::function<void()>& call);
    // Runs `step` on the UI thread again and again until it returns true, and waits for that.
    // The steps run in slices: the event loop comes round (input, timers, painting) between
    // them, and calls handed over later run after the last step. false when the bridge is
    // detached before the last step (the steps after that never run).
    bool CallInSteps(const std::function<bool()>& step);
    // Queues `call` to run on the UI thread after every call handed over before it, without
    // waiting for it. false when the bridge is detached (the call is dropped, now or when it comes
    // up). When kMaxQueued posted calls are still waiting, waits until the UI thread has caught
    // up, so a fast worker cannot pile up memory.
    bool Post(std::function<void()> call);
    static constexpr int kMaxQueued = 4096;
    // The longest one drain goes on running calls and steps; a drain always makes one step.
    static constexpr std::chrono::milliseconds kSlice{16};
    // Runs on the UI thread after every slice of calls and steps, before the event loop comes
    // round, so a view that took many rows in one slice redraws once for all of them. Not after
    // Detach. Set it on the UI thread before the first hand-over.
    void SetSliceEnd(std::function<void()> hook);
    // Drops every later call and releases the workers waiting for queued ones. Call it on the UI
    // thread, before the window that the calls reach is destroyed.
    void Detach();
    bool IsDetached() const;

private:
    struct State;
    // True when a call can run at once: no UI thread to post to, or this is it.
    bool RunsHere() const;
    // Queues `step` as one operation and waits until it has returned true or was dropped.
    bool RunAndWait(std::function<bool()> step);
    static bool NeedsDrain(State& state);
    static void PostDrain(const std::shared_ptr<State>& state);
    static void Drain(const std::shared_ptr<State>& state);
    // The slice-end hook after calls that ran at once on the UI thread.
    void EndSliceHere() const;
    std::shared_ptr<State> m_state;
};

}  // namespace platform
