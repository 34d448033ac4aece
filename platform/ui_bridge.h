#pragma once
// Carries a call from a worker thread over to the front end's UI thread, either waiting until it
// has run there (the blocking hand-over that a window message sent from a worker gives) or
// queueing it behind the calls before it (a posted message). Once detached, because its window
// has closed, the bridge drops every call: nothing reaches a destroyed window and no worker waits
// on a UI thread that has stopped.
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
    virtual ~CUiBridge();

    // Runs `call` on the UI thread and waits for it. false when the bridge is detached and the
    // call was dropped (before it started, or while it was queued).
    bool Call(const std::function<void()>& call);
    // Queues `call` to run on the UI thread after every call handed over before it, without
    // waiting for it. false when the bridge is detached (the call is dropped, now or when it comes
    // up). When kMaxQueued posted calls are still waiting, waits until the UI thread has caught
    // up, so a fast worker cannot pile up memory.
    bool Post(std::function<void()> call);
    static constexpr int kMaxQueued = 4096;
    // Drops every later call and releases the workers waiting for queued ones. Call it on the UI
    // thread, before the window that the calls reach is destroyed.
    void Detach();
    bool IsDetached() const;

private:
    struct State;
    // True when a call can run at once: no UI thread to post to, or this is it.
    bool RunsHere() const;
    static bool NeedsDrain(State& state);
    static void PostDrain(const std::shared_ptr<State>& state);
    static void Drain(const std::shared_ptr<State>& state);
    std::shared_ptr<State> m_state;
};

}  // namespace platform
