/*
 * Builds a tool button whose popup menu holds the caller's actions, a separator and an about
 * entry, opened by a click or by Alt+Space.
 */
#include "ui/window_menu_button.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QToolButton>

QToolButton* CWindowMenuButton::Create(QWidget* window, const QString& aboutText,
                                       const QList<QAction*>& entries,
                                       std::function<void()> about) {
    auto* button = new QToolButton(window);
    button->setText(QStringLiteral("\u2261"));
    // In the menu, & marks the access key, but a tooltip would show it as is: "&About" becomes
    // "About".
    button->setToolTip(QString(aboutText).remove('&'));
    button->setAutoRaise(true);
    // The banner behind the button is dark and turns lighter to the right: a white glyph on a
    // darkened face with a light outline, and a lighter face under the mouse.
    button->setStyleSheet(
        QStringLiteral("QToolButton { color: #ffffff; background: rgba(0, 0, 0, 130);"
                       " border: 1px solid rgba(255, 255, 255, 140); border-radius: 3px;"
                       " font-size: 16px; font-weight: bold; padding: 0px; }"
                       "QToolButton:hover { background: rgba(255, 255, 255, 90);"
                       " border-color: #ffffff; }"
                       "QToolButton:pressed { background: rgba(255, 255, 255, 140); }"
                       "QToolButton::menu-indicator { image: none; width: 0px; }"));
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setPopupMode(QToolButton::InstantPopup);
    // setMenu does not take ownership, so the button is made the parent and deletes the menu.
    auto* menu = new QMenu(button);
    // The entries keep their owner; deleting one also removes it from the menu.
    menu->addActions(entries);
    menu->addSeparator();
    QAction* aboutEntry = menu->addAction(aboutText);
    // With the window as context, the callback is dropped when the window is destroyed.
    QObject::connect(aboutEntry, &QAction::triggered, window, std::move(about));
    button->setMenu(menu);
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
    QObject::connect(shortcut, &QShortcut::activated, button, &QToolButton::showMenu);
    // A child created after its parent is shown stays hidden without this.
    button->show();
    return button;
}
