#pragma once
// Helpers for the command and transfer dialog tests: an in-process simulator (UDP and TCP on one
// ephemeral loopback port, with its event lines), bounded waits that keep the UI thread's loop
// running, and a hook that acts on the next modal dialog of a given class.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/device_simulator.h"
#include "devsim/sim_device_set.h"
#include "platform/address_text.h"
#include "platform/endpoints.h"
#include "platform/socket_api.h"
#include "tests/support/loopback_device.h"

inline constexpr int kWaitMs = 30000;  // upper bound of every wait; never reached when all is well

// Runs the UI thread's events until `done` holds or the bound is reached.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
    return QTest::qWaitFor(done, timeoutMs);
}

// The devices' UDP and TCP side on one free port; the process's endpoints point at it while it
// lives. Event lines (requests, configure results, TCP steps) are kept for the test.
class CommandsSimulator {
public:
    explicit CommandsSimulator(std::vector<SimDevice> devices)
        : m_devices(std::move(devices)),
          m_simulator(m_devices, 0, 0, [this](const std::string& line) { Record(line); }) {
        std::string error;
        m_started = m_simulator.Start(&error);
        EXPECT_TRUE(m_started) << error;
        m_saved = platform::g_endpoints;
        platform::ParseIPv4("127.255.255.255", &platform::g_endpoints.broadcast);
        platform::g_endpoints.devicePort = m_simulator.Port();
        platform::g_endpoints.localPort = 0;
    }
    ~CommandsSimulator() {
        m_simulator.Stop();
        platform::g_endpoints = m_saved;
    }
    bool Started() const { return m_started; }
    CSimDeviceSet& Devices() { return m_devices; }
    std::vector<std::vector<uint8_t>> Requests() const { return m_simulator.Udp()->Requests(); }
    std::vector<std::string> Events() {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    // Waits (bounded) for an event line that begins with `prefix`; returns it or "".
    std::string WaitForEvent(const std::string& prefix) {
        std::unique_lock lock(m_mutex);
        std::string found;
        m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] {
            for (const std::string& line : m_events) {
                if (line.rfind(prefix, 0) == 0) {
                    found = line;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

private:
    void Record(const std::string& line) {
        std::lock_guard lock(m_mutex);
        m_events.push_back(line);
        m_changed.notify_all();
    }

    CSimDeviceSet m_devices;
    CDeviceSimulator m_simulator;
    platform::CEndpoints m_saved;
    bool m_started = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
};

// Acts once on the next modal dialog of class T that comes up, from the UI thread's loop. The
// hook stops when the object goes out of scope; Count() tells how many dialogs it met.
template <class T>
class ModalHook {
public:
    explicit ModalHook(std::function<void(T&)> action) : m_action(std::move(action)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<T*>(modal);
            if (dialog == nullptr || dialog == m_last) return;
            m_last = dialog;
            ++m_count;
            m_action(*dialog);
        });
        m_timer.start();
    }
    int Count() const { return m_count; }

private:
    std::function<void(T&)> m_action;
    QTimer m_timer;
    QPointer<T> m_last;
    int m_count = 0;
};
