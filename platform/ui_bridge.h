#pragma once
// Carries a call from a worker thread over to the front end's UI thread and waits until it has
// run there (the blocking hand-over that a window message sent from a worker gives). Once
// detached, because its window has closed, the bridge drops every call: nothing reaches a
// destroyed window and no worker waits on a UI thread that has stopped.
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
    // Drops every later call and releases the workers waiting for queued ones. Call it on the UI
    // thread, before the window that the calls reach is destroyed.
    void Detach();
    bool IsDetached() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace platform
