#pragma once
// Test helpers for scans on loopback: a device list that records every call the scan makes and
// can play a closed window, and an in-process simulator whose endpoints the scan is pointed at.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devsim/sim_device_set.h"
#include "devsim/sim_protocol.h"
#include "devsim/sim_udp_responder.h"
#include "discovery/model/device_list_sink.h"
#include "discovery/model/device_table.h"
#include "platform/address_text.h"
#include "platform/endpoints.h"
#include "platform/socket_api.h"
#include "tests/support/loopback_device.h"

class ScanRecordingSink : public CDeviceListSink {
public:
    bool Clear() override {
        std::lock_guard lock(m_mutex);
        m_calls.push_back("clear");
        m_table.Clear();
        return m_alive;
    }
    bool AddDevice(std::unique_ptr<CDeviceInfo> device) override {
        return AddOne(std::move(device), DeviceOrigin{});
    }
    bool AddDevicesFrom(std::vector<std::unique_ptr<CDeviceInfo>> devices,
                        std::vector<DeviceOrigin> origins) override {
        for (size_t i = 0; i < devices.size(); ++i) {
            if (!AddOne(std::move(devices[i]), i < origins.size() ? origins[i] : DeviceOrigin{}))
                return false;
        }
        return true;
    }
    bool ScanStarted() override {
        std::lock_guard lock(m_mutex);
        m_calls.push_back("started");
        return m_alive;
    }
    bool ScanEnded() override {
        std::lock_guard lock(m_mutex);
        m_calls.push_back("ended");
        m_ended.notify_all();
        return m_alive;
    }

    // Waits (bounded) for the scan's closing ScanEnded.
    bool WaitUntilEnded(std::chrono::seconds timeout = std::chrono::seconds(30)) {
        std::unique_lock lock(m_mutex);
        return m_ended.wait_for(lock, timeout,
                                [this] { return !m_calls.empty() && m_calls.back() == "ended"; });
    }
    // Waits (bounded) until the scan has made `call` at least once.
    bool WaitForCall(const std::string& call,
                     std::chrono::seconds timeout = std::chrono::seconds(30)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end();
        });
    }
    std::vector<std::string> Calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Read only after the scan has ended.
    const CDeviceTable& Table() const { return m_table; }
    void SetAlive(bool alive) {
        std::lock_guard lock(m_mutex);
        m_alive = alive;
    }
    void SetOnAdd(std::function<void()> hook) {
        std::lock_guard lock(m_mutex);
        m_onAdd = std::move(hook);
    }
    // The last byte of the MAC of the device added last (for a hook).
    uint8_t LastAddedMacEnd() {
        std::lock_guard lock(m_mutex);
        return m_lastMacEnd;
    }

private:
    // Records one added device as an "add" call.
    bool AddOne(std::unique_ptr<CDeviceInfo> device, const DeviceOrigin& origin) {
        std::function<void()> hook;
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back("add");
            m_changed.notify_all();
            if (!m_alive) return false;  // a closed window drops the record
            uint8_t mac[6];
            device->GetMac(mac);
            m_lastMacEnd = mac[5];
            m_table.AddDevice(std::move(device), origin);
            hook = m_onAdd;
        }
        if (hook) hook();
        std::lock_guard lock(m_mutex);
        return m_alive;
    }

    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::condition_variable m_changed;
    std::vector<std::string> m_calls;
    CDeviceTable m_table;
    bool m_alive = true;
    std::function<void()> m_onAdd;
    uint8_t m_lastMacEnd = 0;
};

// Runs a simulator on an ephemeral loopback port and points the process's endpoints at it.
class LoopbackSimulator {
public:
    // `replySpreadMs`: each reply waits a further random time below it (0: none).
    explicit LoopbackSimulator(std::vector<SimDevice> devices, int replySpreadMs = 0)
        : m_devices(std::move(devices)), m_responder(m_devices, 0, 0) {
        m_responder.SetReplySpread(replySpreadMs);
        std::string error;
        m_started = m_responder.Start(&error);
        EXPECT_TRUE(m_started) << error;
        m_saved = platform::g_endpoints;
        platform::ParseIPv4("127.255.255.255", &platform::g_endpoints.broadcast);
        platform::g_endpoints.devicePort = m_responder.Port();
        platform::g_endpoints.localPort = 0;
    }
    ~LoopbackSimulator() {
        m_responder.Stop();
        platform::g_endpoints = m_saved;
    }
    CSimDeviceSet& Devices() { return m_devices; }
    std::vector<std::vector<uint8_t>> Requests() const { return m_responder.Requests(); }

private:
    CSimDeviceSet m_devices;
    CSimUdpResponder m_responder;
    platform::CEndpoints m_saved;
    bool m_started = false;
};
