#include "gui/qt/placement_keeper.h"

#include <QTimer>
#include <QWidget>

#include "gui/qt/window_placement.h"

CPlacementKeeper::CPlacementKeeper(QWidget* window) : QObject(window), m_pWindow(window) {}

CPlacementKeeper::~CPlacementKeeper() = default;

void CPlacementKeeper::Restore() {
    const std::optional<QRect> frame = CWindowPlacement::Load();
    // A rectangle on no screen, or without size, would hide the window: keep the initial place.
    if (!frame || !CWindowPlacement::IsReachable(*frame)) return;
    const QSize extra = m_pWindow->frameGeometry().size() - m_pWindow->size();
    m_pWindow->move(frame->topLeft());
    m_pWindow->resize(frame->size() - extra);
    // Before the window is shown its frame may be unknown; finish once it is.
    if (extra.isNull()) m_pendingFrame = *frame;
}

bool CPlacementKeeper::FrameKnown() const {
    if (!m_pWindow->isVisible()) return false;
    const QSize extra = m_pWindow->frameGeometry().size() - m_pWindow->size();
    return !extra.isNull() || m_bFrameWaitOver;
}

void CPlacementKeeper::Update() {
    if (!FrameKnown()) return;
    const QSize extra = m_pWindow->frameGeometry().size() - m_pWindow->size();
    QRect frameNow = m_pWindow->frameGeometry();
    if (!m_pendingFrame.isNull()) {
        const QRect frame = m_pendingFrame;
        m_pendingFrame = QRect();
        m_pWindow->resize(frame.size() - extra);
        // The platform may report the new size later; what is stored is the size asked for.
        frameNow.setSize(frame.size());
    }
    if (!m_pWindow->isMinimized()) Queue(frameNow);
}

void CPlacementKeeper::Shown() {
    if (FrameKnown()) return;
    QTimer::singleShot(kFrameWaitMs / 4, this, [this] { Update(); });
    QTimer::singleShot(kFrameWaitMs, this, [this] {
        m_bFrameWaitOver = true;
        Update();
    });
}

void CPlacementKeeper::Queue(const QRect& frame) {
    const bool queued = m_frameToStore.has_value();
    m_frameToStore = frame;
    if (!queued)
        QMetaObject::invokeMethod(
            this, [this] { Flush(); }, Qt::QueuedConnection);
}

void CPlacementKeeper::Flush() {
    if (!m_frameToStore) return;
    const QRect frame = *m_frameToStore;
    m_frameToStore.reset();
    CWindowPlacement::Store(frame);
}
