#pragma once
// "Rescan Every..." in the window menu: the window scans again by itself at the chosen period
// (off by default, remembered). While it is on the list keeps its rows across scans and marks
// what changed (CDeviceList::SetKeepRows); off, a rescan is the plain one that clears the list.
// A timed scan waits while another scan runs or another dialog is open over the window.
#include <QObject>
#include <functional>

class CDeviceList;
class QAction;
class QTimer;
class QWidget;

class CRescanTimer : public QObject {
    Q_OBJECT
public:
    // `window` is the main window; `rescan` starts a plain scan. The stored period applies now.
    CRescanTimer(QWidget* window, CDeviceList& list, std::function<void()> rescan);

    QAction* Entry() const { return m_pEntry; }
    // The period in seconds, 0 when off.
    int Period() const { return m_period; }
    // Sets, applies and stores the period (a choice of CRescanPeriod; anything else is off).
    void SetPeriod(int seconds);
    // What the timer does when it fires: a scan, unless one runs or a dialog is open.
    // True when a scan was started.
    bool Fire();

private:
    void AskForPeriod();

    QWidget* m_pWindow;
    CDeviceList& m_list;
    std::function<void()> m_rescan;
    QAction* m_pEntry;
    QTimer* m_pTimer;
    int m_period = 0;
};
