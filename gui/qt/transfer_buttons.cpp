/*
 * Keeps a checkable menu entry, the visibility of three buttons and a stored setting in step. The
 * entry's checked state is what IsOn reads, and toggling it runs SetOn, which shows or hides the
 * buttons and saves the choice. While it is on, AddMenuEntries offers the three commands in a menu
 * as well.
 */
#include "gui/qt/transfer_buttons.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "gui/qt/qt_settings_storage.h"
#include "gui/shared/command_ids.h"
#include "gui/shared/window_settings.h"

CTransferButtons::CTransferButtons(QObject* parent, const std::array<QPushButton*, 3>& buttons)
    : QObject(parent),
      m_buttons(buttons),
      m_pEntry(new QAction(tr("Show Transfer Buttons"), this)) {
    m_pEntry->setCheckable(true);
    CQtSettingsStorage storage;
    const bool on = CWindowSettings(storage).LoadTransferButtonsShown();
    m_pEntry->setChecked(on);
    if (on)
        for (QPushButton* button : m_buttons) button->show();
    // Connected last, so applying the stored state above does not run SetOn and write the setting
    // back.
    connect(m_pEntry, &QAction::toggled, this, [this](bool checked) { SetOn(checked); });
}

CTransferButtons::~CTransferButtons() = default;

bool CTransferButtons::IsOn() const { return m_pEntry->isChecked(); }

void CTransferButtons::SetOn(bool on) {
    if (m_pEntry->isChecked() != on) m_pEntry->setChecked(on);  // comes back here once
    for (QPushButton* button : m_buttons) button->setVisible(on);
    CQtSettingsStorage storage;
    CWindowSettings(storage).StoreTransferButtonsShown(on);
}

void CTransferButtons::AddMenuEntries(QMenu* menu) const {
    if (!IsOn()) return;
    menu->addSeparator();
    // A configuration upload connects and sends nothing; its entry says so.
    const std::array<std::pair<const char*, int>, 3> entries = {
        {{"Firmware Upload...", CMD_UPDATE_FIRMWARE},
         {"Configuration Download...", CMD_CONFIG_DOWNLOAD},
         {"Configuration Upload (sends nothing)...", CMD_CONFIG_UPLOAD}}};
    // Entry i takes its enabled state from button i, so the constructor's array must be in the
    // order firmware, download, upload.
    for (size_t i = 0; i < entries.size(); ++i) {
        QAction* action = menu->addAction(QString::fromLatin1(entries[i].first));
        action->setData(entries[i].second);
        action->setEnabled(m_buttons[i]->isEnabled());
    }
}
