#pragma once
// What a scan does to the list it fills: empty it, add one device (ownership passes), switch the
// Rescan command off and on. Each call returns false when it was dropped because the list's
// window has gone; the scan then stops early.
#include <memory>

#include "discovery/device_info.h"

class CDeviceListSink {
public:
    virtual ~CDeviceListSink() = default;
    virtual bool Clear() = 0;
    virtual bool AddDevice(std::unique_ptr<CDeviceInfo> device) = 0;
    virtual bool EnableRescan(int enable) = 0;
};
