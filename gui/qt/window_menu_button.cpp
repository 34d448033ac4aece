#include "gui/qt/window_menu_button.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>

namespace {

// The banner behind the button is dark and turns lighter to the right: a white glyph on a
// darkened face with a light outline, and a lighter face under the mouse. Painted here rather
// than by a style sheet, which costs the window's start-up about two milliseconds.
class CMenuFaceButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool lit = underMouse() || isDown();
        const QColor face = isDown()       ? QColor(255, 255, 255, 140)
                            : underMouse() ? QColor(255, 255, 255, 90)
                                           : QColor(0, 0, 0, 130);
        painter.setPen(QPen(lit ? QColor(255, 255, 255) : QColor(255, 255, 255, 140), 1));
        painter.setBrush(face);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

}  // namespace

QToolButton* CWindowMenuButton::Create(QWidget* window, const QString& aboutText,
                                       const QList<QAction*>& entries,
                                       std::function<void()> about) {
    auto* button = new CMenuFaceButton(window);
    button->setText(QStringLiteral("\u2261"));
    button->setToolTip(QString(aboutText).remove('&'));
    button->setAutoRaise(true);
    button->setAttribute(Qt::WA_Hover);
    QFont glyph = button->font();
    glyph.setPixelSize(16);
    glyph.setBold(true);
    button->setFont(glyph);
    button->setFocusPolicy(Qt::NoFocus);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->setFont(window->font());  // not the glyph's
    menu->addActions(entries);
    menu->addSeparator();
    QAction* aboutEntry = menu->addAction(aboutText);
    QObject::connect(aboutEntry, &QAction::triggered, window, std::move(about));
    button->setMenu(menu);
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
    QObject::connect(shortcut, &QShortcut::activated, button, &QToolButton::showMenu);
    button->show();
    return button;
}
