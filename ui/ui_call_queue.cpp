#include "ui/ui_call_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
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

// Lives on the UI thread as a child of the application and runs the queued calls one at a time,
// so a call that opens a modal box lets the next one run inside that box's event loop.
class CallReceiver : public QObject {
public:
    explicit CallReceiver(QObject* parent) : QObject(parent) {}

    ~CallReceiver() override {
        std::lock_guard lock(QueueMutex());
        if (g_receiver == this) g_receiver = nullptr;
        // The UI has stopped: these calls never run. Their windows detached their bridges first,
        // which released the workers waiting for them.
        Pending().clear();
    }

    bool event(QEvent* e) override {
        if (e->type() != kRunPendingEvent) return QObject::event(e);
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard lock(QueueMutex());
                if (Pending().empty()) break;
                call = std::move(Pending().front());
                Pending().pop_front();
            }
            call();
        }
        return true;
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
    QCoreApplication::postEvent(g_receiver, new QEvent(kRunPendingEvent));
}

}  // namespace

std::shared_ptr<platform::CUiBridge> CUiCallQueue::MakeBridge() {
    EnsureReceiver();
    QThread* const uiThread = QThread::currentThread();
    return std::make_shared<platform::CUiBridge>(
        [](std::function<void()> call) { Post(std::move(call)); },
        [uiThread] { return QThread::currentThread() == uiThread; });
}
