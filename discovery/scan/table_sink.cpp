/*
 * Each call from the scan takes one mutex, updates the table or a flag and answers true, so the
 * scan's thread and a waiting worker can share the sink. Replies reach the log before the table,
 * because the table takes the record over. ScanEnded sets its flag and wakes the waiters; nothing
 * here clears that flag, so once a scan has ended, later waits return at once.
 */
#include "discovery/scan/table_sink.h"

#include "platform/message_box.h"

CTableSink::CTableSink(CDeviceTable& table, CReplyLog* replies, Warn warn)
    : m_table(table), m_replies(replies), m_warn(std::move(warn)) {}

CTableSink::~CTableSink() = default;

// Both callers hold m_mutex here, so a `warn` that called back into this sink would deadlock.
void CTableSink::WarnWrongPassword() const {
    const std::string text = CDeviceInfo::StatusWord(kStatusWrongPassword);
    if (m_warn)
        m_warn(text);
    else
        platform::CMessageBox::Show(text, platform::MessageIcon::Warning);
}

bool CTableSink::Clear() {
    std::lock_guard lock(m_mutex);
    m_table.Clear();
    return true;
}

bool CTableSink::AddDevice(std::unique_ptr<CDeviceInfo> device) {
    std::lock_guard lock(m_mutex);
    if (m_replies != nullptr && device) m_replies->Add(*device);
    if (m_table.AddDevice(std::move(device)).warnWrongPassword) WarnWrongPassword();
    return true;
}

bool CTableSink::AddDevicesFrom(std::vector<std::unique_ptr<CDeviceInfo>> devices,
                                std::vector<DeviceOrigin> origins) {
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < devices.size(); ++i) {
        if (!devices[i]) continue;
        if (m_replies != nullptr) m_replies->Add(*devices[i]);
        // `origins` may be shorter than `devices`: with three devices and two origins, the third
        // gets a default origin.
        const DeviceOrigin origin = i < origins.size() ? origins[i] : DeviceOrigin{};
        if (m_table.AddDevice(std::move(devices[i]), origin).warnWrongPassword) WarnWrongPassword();
    }
    return true;
}

bool CTableSink::ScanStarted() {
    std::lock_guard lock(m_mutex);
    m_bAccepted = true;
    return true;
}

bool CTableSink::ScanEnded() {
    std::lock_guard lock(m_mutex);
    m_bEnded = true;
    m_changed.notify_all();
    return true;
}

bool CTableSink::Accepted() const {
    std::lock_guard lock(m_mutex);
    return m_bAccepted;
}

void CTableSink::WaitUntilEnded() {
    std::unique_lock lock(m_mutex);
    // The predicate covers an end that came before the wait, and spurious wakeups.
    m_changed.wait(lock, [this] { return m_bEnded; });
}

bool CTableSink::WaitUntilEndedFor(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, wait, [this] { return m_bEnded; });
}
