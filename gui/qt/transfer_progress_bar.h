#pragma once
// The progress bar below the transfer dialog's log: for a firmware upload and a configuration
// download it shows the bytes moved as "d of t bytes (p%)", while the job waits for the
// device's status it runs busy with "Waiting for status...", and at the end it stops: full on
// success, at the last byte report on a failure.
#include <QProgressBar>

#include "gui/shared/transfer_progress_state.h"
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
    void Apply(const CTransferProgressState::View& view);

    CTransferProgressState m_state;
};
