#pragma once
// The line below the device list: how many devices are listed, "Scanning..." while a scan runs,
// the interfaces the last scan used, the replies it lost, and a hint when it found nothing. It
// looks at the list and the scan a few times a second, so neither needs to know of it.
#include <QLabel>
#include <QTimer>
#include <string>

#include "discovery/scan/scan_report.h"
#include "gui/shared/main_window_layout.h"

class CDeviceTable;

class CScanStatusLine : public QLabel {
    Q_OBJECT
public:
    explicit CScanStatusLine(const CDeviceTable& table, QWidget* parent = nullptr);

    // The text for a list of `devices` rows; `failure` is why the last scan could not run.
    static QString Compose(int devices, bool scanning, const ScanReport& report,
                           const std::string& failure);
    // Reads the list and the scan now.
    void Refresh();
    // A passing note after the line (a disabled button's reason); empty removes it.
    void SetNote(const std::string& note);
    // Takes the bottom of `list`'s room: the list gives up this line's height, nothing else moves.
    void TakeBottomOf(QWidget* list);

    static constexpr int kHeight = CMainWindowLayout::kStatusLineHeight;

private:
    const CDeviceTable& m_table;
    QTimer m_timer;
    std::string m_note;
};
