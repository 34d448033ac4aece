#pragma once
// The parameters of the scan in progress: written by CDiscoveryScan::Start before the scan
// thread exists, copied by the thread when it starts.
#include <memory>

#include "discovery/model/device_list_sink.h"
#include "discovery/model/wire_format.h"
#include "discovery/scan/scan_reach.h"

struct ScanParams {
    std::shared_ptr<CDeviceListSink> m_pDeviceList;
    int m_hasBlock = 0;
    NetConfigBlock m_block{};
    CScanReach m_reach;  // what the request reaches, taken when the scan is accepted
};

extern ScanParams g_scanParams;
