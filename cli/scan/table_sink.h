#pragma once
// The console's device list: the scan's calls fill a CDeviceTable under a lock, and the command
// waits until the scan's closing ScanEnded before it reads the table. A refused password gets
// the table's one warning per device through the message-box hook (the command's error stream).
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "discovery/model/device_list_sink.h"
#include "discovery/model/device_table.h"
#include "discovery/model/reply_log.h"

class CTableSink : public CDeviceListSink {
public:
    // `replies`, when given, also records every reply (CReplyLog).
    explicit CTableSink(CDeviceTable& table, CReplyLog* replies = nullptr);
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
    static void WarnWrongPassword();

    CDeviceTable& m_table;
    CReplyLog* m_replies;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bAccepted = false;
    bool m_bEnded = false;
};
