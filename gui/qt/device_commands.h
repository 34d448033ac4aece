#pragma once
// The device commands of the main window: configure the selected device and open its web page.
// Each acts only with exactly one row selected. New settings that would cut the device off are
// sent only after a Yes; a configure request goes out through the scan controller into the
// window's list sink.
#include <memory>

class CDeviceList;
class CDeviceListSink;
class CDeviceSelection;
class CDiscoveryScan;
class QWidget;

class CDeviceCommands {
public:
    // None of the references is owned; all must outlive this object.
    CDeviceCommands(QWidget& parent, const CDeviceList& list, const CDeviceSelection& selection,
                    CDiscoveryScan& scan, std::shared_ptr<CDeviceListSink> sink);

    // The configure dialog for the selected device; OK sends its settings.
    void Configure();
    // The selected device's page, "http://a.b.c.d/", in the desktop's browser.
    void ShowInBrowser();

private:
    QWidget& m_parent;
    const CDeviceList& m_list;  // the other devices' addresses, for the warning
    const CDeviceSelection& m_selection;
    CDiscoveryScan& m_scan;
    std::shared_ptr<CDeviceListSink> m_pSink;
};
