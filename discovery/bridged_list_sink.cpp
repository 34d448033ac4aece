#include "discovery/bridged_list_sink.h"

#include <utility>

CBridgedListSink::CBridgedListSink(std::shared_ptr<platform::CUiBridge> bridge,
                                   CDeviceListSink* target)
    : m_bridge(std::move(bridge)), m_target(target) {}

CBridgedListSink::~CBridgedListSink() = default;

bool CBridgedListSink::Clear() {
    bool result = false;
    const bool ran = m_bridge->Call([&] { result = m_target->Clear(); });
    return ran && result;
}

bool CBridgedListSink::AddDevice(std::unique_ptr<CDeviceInfo> device) {
    // Queued without waiting, so the scan goes on reading replies while the window catches up;
    // the record moves into the list when the call runs and dies with it if it is dropped.
    auto record = std::make_shared<std::unique_ptr<CDeviceInfo>>(std::move(device));
    CDeviceListSink* target = m_target;
    return m_bridge->Post([target, record] { target->AddDevice(std::move(*record)); });
}

bool CBridgedListSink::EnableRescan(int enable) {
    bool result = false;
    const bool ran = m_bridge->Call([&] { result = m_target->EnableRescan(enable); });
    return ran && result;
}
