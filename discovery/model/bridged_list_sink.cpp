#include "discovery/model/bridged_list_sink.h"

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
    bool result = false;
    const bool ran = m_bridge->Call([&] { result = m_target->AddDevice(std::move(device)); });
    return ran && result;
}

bool CBridgedListSink::AddDevices(std::vector<std::unique_ptr<CDeviceInfo>> devices) {
    // One device per step: the UI thread stays responsive through a long hand-over.
    size_t next = 0;
    bool result = true;
    const bool ran = m_bridge->CallInSteps([&] {
        if (next < devices.size()) result = m_target->AddDevice(std::move(devices[next++]));
        return !result || next >= devices.size();
    });
    return ran && result;
}

bool CBridgedListSink::AddDevicesFrom(std::vector<std::unique_ptr<CDeviceInfo>> devices,
                                      std::vector<DeviceOrigin> origins) {
    // One device per step, as AddDevices, each with its origin.
    size_t next = 0;
    bool result = true;
    const bool ran = m_bridge->CallInSteps([&] {
        if (next < devices.size()) {
            std::vector<std::unique_ptr<CDeviceInfo>> one;
            one.push_back(std::move(devices[next]));
            std::vector<DeviceOrigin> origin;
            if (next < origins.size()) origin.push_back(std::move(origins[next]));
            ++next;
            result = m_target->AddDevicesFrom(std::move(one), std::move(origin));
        }
        return !result || next >= devices.size();
    });
    return ran && result;
}

bool CBridgedListSink::ScanStarted() {
    bool result = false;
    const bool ran = m_bridge->Call([&] { result = m_target->ScanStarted(); });
    return ran && result;
}

bool CBridgedListSink::ScanEnded() {
    bool result = false;
    const bool ran = m_bridge->Call([&] { result = m_target->ScanEnded(); });
    return ran && result;
}
