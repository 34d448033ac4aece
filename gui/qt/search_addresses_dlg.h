#pragma once
// "Search Addresses...": a small dialog that asks for the address ranges of a unicast search
// (A.B.C.D/N or A.B.C.D-E.F.G.H, several separated by spaces or commas) and remembers the last
// ones in the settings ("SearchRange" under Quorvelin/Kndrl). OK is refused, with the reason
// shown in the dialog, until the text names valid ranges of at most 65536 addresses in all.
#include <QDialog>
#include <functional>

#include "discovery/scan/scan_reach.h"

class QLabel;
class QLineEdit;

class CSearchAddressesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSearchAddressesDlg(QWidget* parent = nullptr);

    // Asks for the ranges; after OK, `startScan` runs with them as the reach of that one scan
    // (the reach of every other scan stays as it was).
    static void Run(QWidget* parent, const std::function<void()>& startScan);

    // Parses `text` into `reach`'s ranges; false with a one-line reason.
    static bool ParseRanges(const QString& text, CScanReach* reach, QString* error);
    // The ranges of an accepted dialog.
    const CScanReach& Reach() const { return m_reach; }
    QLineEdit* RangeEdit() const { return m_edit; }

    void accept() override;

private:
    QLineEdit* m_edit = nullptr;
    QLabel* m_error = nullptr;
    CScanReach m_reach;
};
