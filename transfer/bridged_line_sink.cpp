#include "transfer/bridged_line_sink.h"

#include <utility>

CBridgedLineSink::CBridgedLineSink(std::shared_ptr<platform::CUiBridge> bridge, AddLineFn addLine)
    : m_pBridge(std::move(bridge)), m_addLine(std::move(addLine)) {}

CBridgedLineSink::~CBridgedLineSink() = default;

bool CBridgedLineSink::AddLine(const std::string& line) {
    if (!m_pBridge || !m_addLine) return false;
    // The bridge runs the call on the UI thread, where Detach also runs, so the window that
    // m_addLine reaches is alive for the whole call.
    return m_pBridge->Call([this, &line] { m_addLine(line); });
}

void CBridgedLineSink::Detach() {
    if (m_pBridge) m_pBridge->Detach();
}

bool CBridgedLineSink::IsDetached() const { return !m_pBridge || m_pBridge->IsDetached(); }
