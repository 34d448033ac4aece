#include "platform/ui_bridge.h"

#include <condition_variable>
#include <mutex>

namespace platform {

struct CUiBridge::State {
    Poster post;
    ThreadCheck isUiThread;
    std::mutex mutex;
    std::condition_variable changed;
    bool detached = false;
};

CUiBridge::CUiBridge(Poster post, ThreadCheck isUiThread) : m_state(std::make_shared<State>()) {
    m_state->post = std::move(post);
    m_state->isUiThread = std::move(isUiThread);
}

CUiBridge::CUiBridge() : CUiBridge(nullptr, nullptr) {}

CUiBridge::~CUiBridge() { Detach(); }

bool CUiBridge::Call(const std::function<void()>& call) {
    const std::shared_ptr<State> state = m_state;
    if (!state->post || (state->isUiThread && state->isUiThread())) {
        {
            std::lock_guard lock(state->mutex);
            if (state->detached) return false;
        }
        call();
        return true;
    }

    auto done = std::make_shared<bool>(false);
    auto ran = std::make_shared<bool>(false);
    {
        std::lock_guard lock(state->mutex);
        if (state->detached) return false;
    }
    state->post([state, done, ran, call] {
        {
            std::lock_guard lock(state->mutex);
            if (state->detached || *done) {
                *done = true;
                state->changed.notify_all();
                return;
            }
        }
        // Runs on the UI thread; Detach also runs there, so it cannot interleave with the call.
        call();
        std::lock_guard lock(state->mutex);
        *ran = true;
        *done = true;
        state->changed.notify_all();
    });
    std::unique_lock lock(state->mutex);
    state->changed.wait(lock, [&] { return *done || state->detached; });
    *done = true;  // a call still queued is now dropped when it comes up
    return *ran;
}

void CUiBridge::Detach() {
    std::lock_guard lock(m_state->mutex);
    m_state->detached = true;
    m_state->changed.notify_all();
}

bool CUiBridge::IsDetached() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->detached;
}

}  // namespace platform
