#pragma once
// The progress bar below the transfer dialog's log: for a firmware upload and a configuration
// download it shows the bytes moved as "d of t bytes (p%)", while the job waits for the
// device's status it runs busy with "Waiting for status...", and at the end it stops: full on
// success, at the last byte report on a failure.
#include <QProgressBar>

#include "transfer/bridged_line_sink.h"

class CTransferProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit CTransferProgressBar(QWidget* parent = nullptr);
    ~CTransferProgressBar() override;

    // One report of the job, on the UI thread.
    void Show(const CBridgedLineSink::Progress& progress);
    bool IsBusy() const { return minimum() == 0 && maximum() == 0; }

private:
    void ShowBytes(int64_t done, int64_t total);

    int64_t m_nDone = 0;  // the last byte report, shown again when a wait ends
    int64_t m_nTotal = -1;
};
