#include "cli/console/device_log_sink.h"

#include <utility>

CDeviceLogSink::CDeviceLogSink(std::shared_ptr<CConsoleBoard> board, std::string prefix)
    : m_pBoard(std::move(board)), m_prefix(std::move(prefix)) {}

CDeviceLogSink::~CDeviceLogSink() = default;

bool CDeviceLogSink::AddLine(const std::string& line) {
    m_pBoard->WriteLine(m_prefix + line);
    return true;
}

void CDeviceLogSink::NoteFailure(const std::string& reason) {
    std::lock_guard lock(m_mutex);
    m_failure = reason;
}

void CDeviceLogSink::NoteStatus(int32_t status) {
    std::lock_guard lock(m_mutex);
    m_lastStatus = status;
}

std::string CDeviceLogSink::Failure() const {
    std::lock_guard lock(m_mutex);
    return m_failure;
}

std::optional<int32_t> CDeviceLogSink::LastStatus() const {
    std::lock_guard lock(m_mutex);
    return m_lastStatus;
}
