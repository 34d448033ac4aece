#pragma once
// Keeps the main window's stored rectangle, frame included. Restore moves the window to the
// stored rectangle and finishes its size once the frame is known. Update stores the frame
// rectangle once the events of a change have been handled, and only once the frame is known:
// a window manager adds its frame some time after the window is shown, and a rectangle stored
// before that would be the client rectangle, making the next start smaller by the frame.
#include <QObject>
#include <QRect>
#include <optional>

class QWidget;

class CPlacementKeeper : public QObject {
    Q_OBJECT
public:
    // How long a shown window without a frame waits for one; after that it has none.
    static constexpr int kFrameWaitMs = 1000;

    explicit CPlacementKeeper(QWidget* window);
    ~CPlacementKeeper() override;

    // Moves the window to the stored rectangle when it is whole and reachable.
    void Restore();
    // After each move, resize and show: applies a restored size still waiting for the frame
    // and queues the frame rectangle for storing (never while minimised or before the frame is
    // known).
    void Update();
    // The window is shown: without a frame yet, look again until kFrameWaitMs have passed.
    void Shown();
    // Writes a queued rectangle now.
    void Flush();

private:
    bool FrameKnown() const;
    void Queue(const QRect& frame);

    QWidget* m_pWindow;
    QRect m_pendingFrame;  // a restored rectangle still to be corrected by the frame size
    std::optional<QRect> m_frameToStore;
    bool m_bFrameWaitOver = false;
};
