#pragma once
// The window menu where the desktop keeps its own to itself: a "≡" button at the banner's right
// end, white on a darkened face so that it shows on the dark banner, with a tooltip naming the
// About entry; Alt+Space opens its menu as well. The menu holds the given entries, a separator
// and the About entry.
#include <QList>
#include <QString>
#include <functional>

class QAction;
class QToolButton;
class QWidget;

class CWindowMenuButton {
public:
    // A child of `window`, shown; `entries` go above the separator, `about` runs the About box.
    static QToolButton* Create(QWidget* window, const QString& aboutText,
                               const QList<QAction*>& entries, std::function<void()> about);
};
