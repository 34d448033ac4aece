#include "gui/qt/ui_call_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

namespace {

const QEvent::Type kRunPendingEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Never destroyed: a worker may post while static objects are torn down.
std::mutex& QueueMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::deque<std::function<void()>>& Pending() {
    static auto* pending = new std::deque<std::function<void()>>;
    return *pending;
}

class CallReceiver;
CallReceiver* g_receiver = nullptr;  // guarded by QueueMutex()
bool g_wakePending = false;          // a wake-up event is on its way; guarded by QueueMutex()

// The longest the receiver runs queued calls before the event loop comes round again (input,
// timers, painting), so a flood of calls never freezes the window.
constexpr std::chrono::milliseconds kSlice{16};

// Lives on the UI thread as a child of the application and runs the queued calls one at a time,
// so a call that opens a modal box lets the next one run inside that box's event loop. One
// wake-up runs the calls queued before it, for one slice at most; the rest wait for the next
// wake-up, which the event loop delivers after the input and timers that came meanwhile.
class CallReceiver : public QObject {
public:
    explicit CallReceiver(QObject* parent) : QObject(parent) {}

    ~CallReceiver() override {
        std::lock_guard lock(QueueMutex());
        if (g_receiver == this) g_receiver = nullptr;
        g_wakePending = false;
        // The UI has stopped: these calls never run. Their windows detached their bridges first,
        // which released the workers waiting for them.
        Pending().clear();
    }

    bool event(QEvent* e) override {
        if (e->type() != kRunPendingEvent) return QObject::event(e);
        const auto until = std::chrono::steady_clock::now() + kSlice;
        size_t budget = 0;
        {
            // Calls posted from now on wake the receiver again (also inside a modal box's loop).
            std::lock_guard lock(QueueMutex());
            g_wakePending = false;
            budget = Pending().size();
        }
        for (; budget > 0; --budget) {
            std::function<void()> call;
            {
                std::lock_guard lock(QueueMutex());
                if (Pending().empty()) break;
                call = std::move(Pending().front());
                Pending().pop_front();
                // Wakes a modal box's loop that this call may open, so the next call runs there.
                if (!Pending().empty()) WakeLocked();
            }
            call();
            if (std::chrono::steady_clock::now() >= until) break;
        }
        std::lock_guard lock(QueueMutex());
        if (!Pending().empty()) WakeLocked();
        return true;
    }

    // Posts one wake-up event unless one is on its way; QueueMutex() held.
    void WakeLocked() {
        if (g_wakePending) return;
        g_wakePending = true;
        QCoreApplication::postEvent(this, new QEvent(kRunPendingEvent));
    }
};

void EnsureReceiver() {
    QCoreApplication* app = QCoreApplication::instance();
    std::lock_guard lock(QueueMutex());
    if (g_receiver == nullptr && app != nullptr) g_receiver = new CallReceiver(app);
}

void Post(std::function<void()> call) {
    std::lock_guard lock(QueueMutex());
    if (g_receiver == nullptr) return;  // no UI any more
    Pending().push_back(std::move(call));
    g_receiver->WakeLocked();
}

}  // namespace

std::shared_ptr<platform::CUiBridge> CUiCallQueue::MakeBridge() {
    EnsureReceiver();
    QThread* const uiThread = QThread::currentThread();
    return std::make_shared<platform::CUiBridge>(
        [](std::function<void()> call) { Post(std::move(call)); },
        [uiThread] { return QThread::currentThread() == uiThread; });
}
