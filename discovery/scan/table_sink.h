#pragma once
// The device list of a scan that a worker waits for: the scan's calls fill a CDeviceTable under
// a lock, and the worker waits until the scan's closing ScanEnded before it reads the table. A
// refused password gets the table's one warning per device: through `warn` when given, else
// through the message-box hook (the command line's error stream).
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "discovery/model/device_list_sink.h"
#include "discovery/model/device_table.h"
#include "discovery/model/reply_log.h"

class CTableSink : public CDeviceListSink {
public:
    // Takes the text of a warning ("Wrong Password"); called on the scan's thread.
    using Warn = std::function<void(const std::string& text)>;

    // `replies`, when given, also records every reply (CReplyLog).
    explicit CTableSink(CDeviceTable& table, CReplyLog* replies = nullptr, Warn warn = {});
    ~CTableSink() override;

    bool Clear() override;
    bool AddDevice(std::unique_ptr<CDeviceInfo> device) override;
    bool AddDevicesFrom(std::vector<std::unique_ptr<CDeviceInfo>> devices,
                        std::vector<DeviceOrigin> origins) override;
    bool ScanStarted() override;
    bool ScanEnded() override;

    // True once a scan took this sink (its ScanStarted came).
    bool Accepted() const;
    // Waits until the scan has ended.
    void WaitUntilEnded();
    // The same for at most `wait`; true when the scan has ended.
    bool WaitUntilEndedFor(std::chrono::milliseconds wait);

private:
    void WarnWrongPassword() const;

    CDeviceTable& m_table;
    CReplyLog* m_replies;
    Warn m_warn;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bAccepted = false;
    bool m_bEnded = false;
};
