#include "gui/qt/transfer_progress_bar.h"

CTransferProgressBar::CTransferProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(true);
    Apply(m_state.Current());
}

CTransferProgressBar::~CTransferProgressBar() = default;

void CTransferProgressBar::Show(const CBridgedLineSink::Progress& progress) {
    Apply(m_state.Apply(progress));
}

void CTransferProgressBar::Apply(const CTransferProgressState::View& view) {
    if (view.busy) {
        setRange(0, 0);
    } else {
        setRange(0, view.maximum);
        setValue(view.value);
    }
    // The text is whole already; it never holds one of the bar's own fields (%p, %v, %m).
    setFormat(QString::fromStdString(view.text));
}
