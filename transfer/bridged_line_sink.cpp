#include "transfer/bridged_line_sink.h"

#include <utility>

CBridgedLineSink::CBridgedLineSink(std::shared_ptr<platform::CUiBridge> bridge, AddLineFn addLine,
                                   ProgressFn progress)
    : m_pBridge(std::move(bridge)),
      m_addLine(std::move(addLine)),
      m_progress(std::move(progress)) {}

CBridgedLineSink::~CBridgedLineSink() = default;

bool CBridgedLineSink::AddLine(const std::string& line) {
    if (!m_pBridge || !m_addLine) return false;
    // The bridge runs the call on the UI thread, where Detach also runs, so the window that
    // m_addLine reaches is alive for the whole call.
    return m_pBridge->Call([this, &line] { m_addLine(line); });
}

void CBridgedLineSink::PostProgress(const Progress& progress) {
    if (!m_pBridge || !m_progress) return;
    // The call owns a copy of the function, so it needs nothing of this object when it runs.
    m_pBridge->Post([fn = m_progress, progress] { fn(progress); });
}

void CBridgedLineSink::OnBytes(int64_t done, int64_t total) {
    PostProgress({.done = done, .total = total});
}

void CBridgedLineSink::OnWaiting() { PostProgress({.waiting = true}); }

void CBridgedLineSink::OnFinished(bool succeeded) {
    PostProgress({.done = succeeded ? 1 : 0, .finished = true});
}

void CBridgedLineSink::Detach() {
    if (m_pBridge) m_pBridge->Detach();
}

bool CBridgedLineSink::IsDetached() const { return !m_pBridge || m_pBridge->IsDetached(); }
