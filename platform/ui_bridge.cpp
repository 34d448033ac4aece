#include "platform/ui_bridge.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform {

namespace {

// What a blocking caller waits for.
struct Completion {
    bool done = false;
    bool ran = false;
};

// One hand-over: a step that runs until it returns true (a plain call returns true at once).
struct Operation {
    std::function<bool()> step;
    std::shared_ptr<Completion> completion;  // null for a posted call
};

}  // namespace

// The bridge keeps its own queue, run in order by one drain call on the UI thread at a time: the
// calls of one bridge never nest, even when one of them opens a modal box whose event loop would
// otherwise run the next.
struct CUiBridge::State {
    Poster post;
    ThreadCheck isUiThread;
    std::mutex mutex;
    std::condition_variable changed;
    bool detached = false;
    std::deque<Operation> pending;
    int queuedPosts = 0;          // posted calls in `pending`
    bool drainScheduled = false;  // a drain is on its way to the UI thread
    bool draining = false;        // a drain is running (maybe inside a modal loop)
    std::function<void()> sliceEnd;
};

// Called with the lock held; true when the caller must post a drain after unlocking.
bool CUiBridge::NeedsDrain(State& state) {
    if (state.drainScheduled || state.draining) return false;
    state.drainScheduled = true;
    return true;
}

void CUiBridge::PostDrain(const std::shared_ptr<State>& state) {
    state->post([state] { Drain(state); });
}

// Runs the operations queued when it starts, for one slice at most, then lets the UI thread
// take input and paint before it goes on with the rest and with those that came meanwhile. An
// unfinished operation stays first in the queue, so nothing overtakes it.
void CUiBridge::Drain(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    state->drainScheduled = false;
    if (state->draining) return;  // re-entered from a modal loop: the running drain goes on later
    state->draining = true;
    const auto until = std::chrono::steady_clock::now() + kSlice;
    size_t budget = state->pending.size();
    while (budget > 0 && !state->detached && !state->pending.empty()) {
        Operation operation = std::move(state->pending.front());
        state->pending.pop_front();
        if (!operation.completion) {
            --state->queuedPosts;
            state->changed.notify_all();
        }
        lock.unlock();
        // Detach also runs on the UI thread, so it cannot interleave with the step.
        const bool finished = operation.step();
        lock.lock();
        if (!finished && !state->detached) {
            state->pending.push_front(std::move(operation));
        } else {
            --budget;
            if (operation.completion) {
                operation.completion->ran = finished;
                operation.completion->done = true;
                state->changed.notify_all();
            }
        }
        if (std::chrono::steady_clock::now() >= until) break;
    }
    state->draining = false;
    const std::function<void()> sliceEnd = state->detached ? nullptr : state->sliceEnd;
    const bool again = !state->detached && !state->pending.empty() && NeedsDrain(*state);
    lock.unlock();
    // Before the next drain is posted: the slice's work shows before the event loop comes round.
    if (sliceEnd) sliceEnd();
    if (again) PostDrain(state);
}

CUiBridge::CUiBridge(Poster post, ThreadCheck isUiThread) : m_state(std::make_shared<State>()) {
    m_state->post = std::move(post);
    m_state->isUiThread = std::move(isUiThread);
}

CUiBridge::CUiBridge() : CUiBridge(nullptr, nullptr) {}

CUiBridge::~CUiBridge() { Detach(); }

void CUiBridge::SetSliceEnd(std::function<void()> hook) {
    std::lock_guard lock(m_state->mutex);
    m_state->sliceEnd = std::move(hook);
}

void CUiBridge::EndSliceHere() const {
    std::function<void()> sliceEnd;
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->detached) sliceEnd = m_state->sliceEnd;
    }
    if (sliceEnd) sliceEnd();
}

bool CUiBridge::RunsHere() const {
    return !m_state->post || (m_state->isUiThread && m_state->isUiThread());
}

bool CUiBridge::Call(const std::function<void()>& call) {
    if (RunsHere()) {
        if (IsDetached()) return false;
        call();
        EndSliceHere();
        return true;
    }
    return RunAndWait([call] {
        call();
        return true;
    });
}

bool CUiBridge::CallInSteps(const std::function<bool()>& step) {
    if (RunsHere()) {
        while (!IsDetached()) {
            if (step()) {
                EndSliceHere();
                return true;
            }
        }
        return false;
    }
    return RunAndWait(step);
}

bool CUiBridge::RunAndWait(std::function<bool()> step) {
    const std::shared_ptr<State> state = m_state;
    auto completion = std::make_shared<Completion>();
    std::unique_lock lock(state->mutex);
    if (state->detached) return false;
    state->pending.push_back({std::move(step), completion});
    if (NeedsDrain(*state)) {
        lock.unlock();
        PostDrain(state);
        lock.lock();
    }
    state->changed.wait(lock, [&] { return completion->done || state->detached; });
    return completion->ran;
}

bool CUiBridge::Post(std::function<void()> call) {
    const std::shared_ptr<State> state = m_state;
    if (RunsHere()) return Call(call);
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, [&] { return state->detached || state->queuedPosts < kMaxQueued; });
    if (state->detached) return false;
    state->pending.push_back({[posted = std::move(call)] {
                                  posted();
                                  return true;
                              },
                              nullptr});
    ++state->queuedPosts;
    if (NeedsDrain(*state)) {
        lock.unlock();
        PostDrain(state);
    }
    return true;
}

void CUiBridge::Detach() {
    std::deque<Operation> dropped;  // destroyed after the lock is released
    {
        std::lock_guard lock(m_state->mutex);
        m_state->detached = true;
        dropped.swap(m_state->pending);
        m_state->queuedPosts = 0;
        m_state->changed.notify_all();
    }
}

bool CUiBridge::IsDetached() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->detached;
}

}  // namespace platform
