#pragma once
// The Win32 window's device commands: the configure dialog for the selected device (settings
// that would cut it off are sent only after a Yes), and the device's page in the browser.
#include <windows.h>

#include <memory>

class CDeviceListSink;
class CDeviceListView;
class CDiscoveryScan;

class CDeviceCommands {
public:
    // None of the references is owned; all must outlive this object.
    CDeviceCommands(const CDeviceListView& list, CDiscoveryScan& scan,
                    std::shared_ptr<CDeviceListSink> sink)
        : m_list(list), m_scan(scan), m_pSink(std::move(sink)) {}

    void Configure(HWND owner);
    void ShowInBrowser();

private:
    const CDeviceListView& m_list;
    CDiscoveryScan& m_scan;
    std::shared_ptr<CDeviceListSink> m_pSink;
};
