#pragma once
// Why a command button is off: each disabled button's tooltip gives the selection's reason, and
// while the pointer rests on one the status line shows it as a short note. The reasons are the
// shared command rules'; this object only puts them on the buttons.
#include <QObject>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "gui/shared/command_rules.h"

class CDeviceInfo;
class CScanStatusLine;
class QPushButton;

class CCommandReasons : public QObject {
    Q_OBJECT
public:
    using Buttons = std::vector<std::pair<QPushButton*, WindowCommand>>;
    // Neither the buttons nor the status line are owned.
    CCommandReasons(QObject* parent, Buttons buttons, CScanStatusLine* statusLine);

    // Takes the reasons for this selection; a note on show follows.
    void Update(size_t selected, const CDeviceInfo* device);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowNoteOf(const QObject* button);

    Buttons m_buttons;
    std::vector<std::string> m_notes;  // one per button, empty while it is enabled
    CScanStatusLine* m_pStatusLine;
    const QObject* m_pPointed = nullptr;  // the button under the pointer
};
