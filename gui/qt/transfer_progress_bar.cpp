#include "gui/qt/transfer_progress_bar.h"

#include <algorithm>
#include <limits>

CTransferProgressBar::CTransferProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 1);
    setValue(0);
    setTextVisible(true);
    setFormat(QString());
}

CTransferProgressBar::~CTransferProgressBar() = default;

void CTransferProgressBar::Show(const CBridgedLineSink::Progress& progress) {
    if (progress.finished) {
        if (IsBusy()) ShowBytes(m_nDone, std::max<int64_t>(m_nTotal, 0));
        if (progress.done != 0) setValue(maximum());
        return;
    }
    if (progress.waiting) {
        setRange(0, 0);
        setFormat(QStringLiteral("Waiting for status..."));
        return;
    }
    ShowBytes(progress.done, progress.total);
}

void CTransferProgressBar::ShowBytes(int64_t done, int64_t total) {
    m_nDone = done;
    m_nTotal = total;
    // Transfers carry signed 32-bit lengths; an empty one shows as complete.
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    const int whole = static_cast<int>(std::clamp<int64_t>(total, 0, kMax));
    const int part = static_cast<int>(std::clamp<int64_t>(done, 0, whole));
    setRange(0, std::max(whole, 1));
    setValue(whole == 0 ? 1 : part);
    setFormat(QStringLiteral("%1 of %2 bytes (%p%)").arg(part).arg(whole));
}
