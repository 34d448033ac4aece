/*
 * Keeps one note per button in m_notes, at the button's index in m_buttons, and remembers which
 * button the pointer is on. Update refreshes the tooltips and notes, while the event filter
 * decides when a note is shown or removed.
 */
#include "gui/qt/command_reasons.h"

#include <QEvent>
#include <QPushButton>

#include "gui/qt/scan_status_line.h"
#include "gui/shared/disabled_command_note.h"

CCommandReasons::CCommandReasons(QObject* parent, Buttons buttons, CScanStatusLine* statusLine)
    : QObject(parent),
      m_buttons(std::move(buttons)),
      m_notes(m_buttons.size()),
      m_pStatusLine(statusLine) {
    // A filter sees the pointer's Enter and Leave also on a disabled button.
    for (const auto& [button, command] : m_buttons) button->installEventFilter(this);
}

void CCommandReasons::Update(size_t selected, const CDeviceInfo* device) {
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const auto& [button, command] = m_buttons[i];
        button->setToolTip(
            QString::fromStdString(CCommandRules::WhyDisabled(command, selected, device)));
        m_notes[i] = CDisabledCommandNote::For(command, selected, device);
    }
    // The selection can change while the pointer rests on a button, with no new Enter to refresh
    // the line.
    if (m_pPointed != nullptr) ShowNoteOf(m_pPointed);
}

bool CCommandReasons::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        m_pPointed = watched;
        ShowNoteOf(watched);
    } else if (event->type() == QEvent::Leave && watched == m_pPointed) {
        // Only the button last entered clears the note; a late Leave from another one does not get
        // here.
        m_pPointed = nullptr;
        if (m_pStatusLine != nullptr) m_pStatusLine->SetNote({});
    }
    // The base returns false, so the button still handles the event.
    return QObject::eventFilter(watched, event);
}

void CCommandReasons::ShowNoteOf(const QObject* button) {
    if (m_pStatusLine == nullptr) return;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].first == button) {
            m_pStatusLine->SetNote(m_notes[i]);
            return;
        }
}
