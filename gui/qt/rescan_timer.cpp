/*
 * Drives repeated scans from one repeating QTimer whose interval is the chosen period. The
 * constructor and SetPeriod both put a period into force by setting the list's keep-rows mode and
 * the timer; SetPeriod also stores it. Each timeout goes through Fire, which calls the rescan
 * callback or skips that turn and leaves the timer running.
 */
#include "gui/qt/rescan_timer.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "discovery/scan/discovery_scan.h"
#include "gui/qt/device_list/device_list.h"
#include "gui/qt/qt_settings_storage.h"
#include "gui/shared/rescan_period.h"
#include "gui/shared/window_settings.h"

CRescanTimer::CRescanTimer(QWidget* window, CDeviceList& list, std::function<void()> rescan)
    : QObject(window),
      m_pWindow(window),
      m_list(list),
      m_rescan(std::move(rescan)),
      m_pEntry(new QAction(tr("Rescan Every..."), this)),
      m_pTimer(new QTimer(this)) {
    connect(m_pEntry, &QAction::triggered, this, [this] { AskForPeriod(); });
    connect(m_pTimer, &QTimer::timeout, this, [this] { Fire(); });
    CQtSettingsStorage storage;
    const int stored = CWindowSettings(storage).LoadRescanPeriod();
    m_period = stored;
    m_list.SetKeepRows(stored > 0);
    if (stored > 0) m_pTimer->start(stored * 1000);
}

void CRescanTimer::SetPeriod(int seconds) {
    // The request is mapped to an entry of Choices, so the period applied and stored is a listed
    // one, not the raw argument.
    m_period = CRescanPeriod::Choices()[CRescanPeriod::IndexOf(seconds)].seconds;
    m_list.SetKeepRows(m_period > 0);
    // Starting a running timer restarts it, so the new period counts from now; QTimer takes
    // milliseconds, so 30 seconds becomes 30000.
    if (m_period > 0)
        m_pTimer->start(m_period * 1000);
    else
        m_pTimer->stop();
    CQtSettingsStorage storage;
    CWindowSettings(storage).StoreRescanPeriod(m_period);
}

bool CRescanTimer::Fire() {
    // A skipped turn is not made up for: the next try comes a full period later.
    if (m_period == 0 || g_scanBusy.load() != 0) return false;
    // A configure or transfer dialog over the window: its device stays as it was chosen.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != m_pWindow) return false;
    m_rescan();
    return true;
}

void CRescanTimer::AskForPeriod() {
    QStringList texts;
    for (const RescanChoice& choice : CRescanPeriod::Choices())
        texts << QString::fromLatin1(choice.text);
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        m_pWindow, tr("Rescan Every"),
        tr("Scan again by itself, keeping the list and marking what changed:"), texts,
        static_cast<int>(CRescanPeriod::IndexOf(m_period)), false, &ok);
    if (!ok) return;
    // getItem returns the chosen text, not its index; texts was filled in the order of Choices, so
    // an index found here fits both.
    const qsizetype index = texts.indexOf(chosen);
    if (index >= 0) SetPeriod(CRescanPeriod::Choices()[static_cast<size_t>(index)].seconds);
}
