#pragma once
// A device-list sink for a scan thread that forwards every call through a CUiBridge to the real
// list, so each call runs whole on the UI thread, in the order of the calls, while the scan
// thread waits for it (the scan's reader keeps draining the socket meanwhile). A batch of
// devices goes over as one hand-over that the UI thread takes one device per step, letting its
// event loop run between slices of steps. Once the bridge is detached (the window closed) every
// call is dropped and returns false, dropped records are destroyed, and the target is never touched
// again.
#include <memory>

#include "discovery/model/device_list_sink.h"
#include "platform/ui_bridge.h"

class CBridgedListSink : public CDeviceListSink {
public:
    // `target` must stay valid until `bridge` is detached; it is only used on the UI thread.
    CBridgedListSink(std::shared_ptr<platform::CUiBridge> bridge, CDeviceListSink* target);
    ~CBridgedListSink() override;

    bool Clear() override;
    bool AddDevice(std::unique_ptr<CDeviceInfo> device) override;
    bool AddDevices(std::vector<std::unique_ptr<CDeviceInfo>> devices) override;
    bool AddDevicesFrom(std::vector<std::unique_ptr<CDeviceInfo>> devices,
                        std::vector<DeviceOrigin> origins) override;
    bool ScanStarted() override;
    bool ScanEnded() override;

private:
    std::shared_ptr<platform::CUiBridge> m_bridge;
    CDeviceListSink* m_target;
};
