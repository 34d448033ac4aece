/*
 * Turns key presses into the three calls given at construction. F5 is a shortcut on the window;
 * copy and Enter are caught by an event filter on the list, which sees them before the view does.
 */
#include "gui/qt/device_list/list_keyboard.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QShortcut>
#include <QTableView>

CListKeyboard::CListKeyboard(QWidget* window, QTableView* list, Action rescan, Action activateRow,
                             Action copy)
    : QObject(window),
      m_pList(list),
      m_rescan(std::move(rescan)),
      m_activateRow(std::move(activateRow)),
      m_copy(std::move(copy)) {
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), window);
    connect(f5, &QShortcut::activated, this, [this] { m_rescan(); });
    m_pList->installEventFilter(this);
}

CListKeyboard::~CListKeyboard() = default;

bool CListKeyboard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_pList || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
        m_copy();
        // Returning true keeps the view from also running its own copy of the current cell.
        return true;
    }
    // Keypad Enter arrives with KeypadModifier set, so that bit is masked out; Ctrl+Enter or
    // Shift+Enter still passes on.
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && m_pList->selectionModel() != nullptr &&
        m_pList->selectionModel()->selectedRows().size() == 1) {
        m_activateRow();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
