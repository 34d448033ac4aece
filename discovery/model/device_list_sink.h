#pragma once
// What a scan announces to the list it fills: it started, the list is emptied, devices are added
// (ownership passes), it ended. The front end acts on them (the window switches Rescan off while a
// scan runs). Each call returns only once the list has done it, and returns false
// when it was dropped because the list's window has gone; the scan then stops early.
#include <memory>
#include <vector>

#include "discovery/model/device_info.h"
#include "discovery/model/device_origin.h"

class CDeviceListSink {
public:
    virtual ~CDeviceListSink() = default;
    virtual bool Clear() = 0;
    virtual bool AddDevice(std::unique_ptr<CDeviceInfo> device) = 0;
    virtual bool ScanStarted() = 0;
    // After the last call of a scan; CDiscoveryScan::LastFailure says whether it failed.
    virtual bool ScanEnded() = 0;

    // Several devices in arrival order, as one hand-over. By default one AddDevice each; the
    // records after a dropped one are destroyed.
    virtual bool AddDevices(std::vector<std::unique_ptr<CDeviceInfo>> devices) {
        for (std::unique_ptr<CDeviceInfo>& device : devices) {
            if (!AddDevice(std::move(device))) return false;
        }
        return true;
    }
    // AddDevices with where each reply came from (`origins[i]` belongs to `devices[i]`); a list
    // that keeps no origin just adds the records.
    virtual bool AddDevicesFrom(std::vector<std::unique_ptr<CDeviceInfo>> devices,
                                std::vector<DeviceOrigin> origins) {
        (void)origins;
        return AddDevices(std::move(devices));
    }
};
