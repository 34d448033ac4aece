#pragma once
// The transfer commands within reach, when the user asks for them. A checkable entry "Show
// Transfer Buttons", remembered as "ShowTransferButtons" beside the window rectangle and off
// unless set, shows Firmware, Cfg Download and Cfg Upload where the layout puts them and adds
// their commands to the context menu. Off, the window is the described one.
#include <QObject>
#include <array>

class QAction;
class QMenu;
class QPushButton;

class CTransferButtons : public QObject {
    Q_OBJECT
public:
    // Firmware, Cfg Download, Cfg Upload; none owned. Reads the stored choice.
    CTransferButtons(QObject* parent, const std::array<QPushButton*, 3>& buttons);
    ~CTransferButtons() override;

    // The checkable entry, owned by this object, for the window's menu.
    QAction* Entry() const { return m_pEntry; }
    bool IsOn() const;
    // Shows or hides the three buttons and stores the choice.
    void SetOn(bool on);
    // While on: a separator and the three commands, each enabled as its button.
    void AddMenuEntries(QMenu* menu) const;

private:
    std::array<QPushButton*, 3> m_buttons;
    QAction* m_pEntry;
};
