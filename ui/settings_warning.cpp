/*
 * Asks before settings are sent that CheckNetSettings has reasons against, through a message box
 * or a hook set in its place.
 */
#include "ui/settings_warning.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <utility>

#include "discovery/model/settings_check.h"
#include "ui/device_list.h"

namespace {

CSettingsWarning::AskHook& Hook() {
    static CSettingsWarning::AskHook hook;
    return hook;
}

}  // namespace

// Hands back the hook it replaces, so that the caller can restore it later; setting an empty one
// brings the message box back.
CSettingsWarning::AskHook CSettingsWarning::SetHook(AskHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

bool CSettingsWarning::Confirm(QWidget* parent, const CNetSettings& settings,
                               const std::vector<uint32_t>& otherAddresses) {
    const std::vector<std::string> reasons = CheckNetSettings(
        settings.GetIp(), settings.GetNetmask(), settings.GetGateway(), otherAddresses);
    if (reasons.empty()) return true;
    QString text = QStringLiteral("These settings may leave the device unreachable:\n");
    for (const std::string& reason : reasons)
        text += QStringLiteral("\n- ") + QString::fromStdString(reason);
    text += QStringLiteral("\n\nSend them anyway?");
    if (Hook()) return Hook()(text);
    // Only Yes gives true, and No is the default button, so Enter on the untouched box does not
    // confirm.
    return QMessageBox::warning(parent, QCoreApplication::applicationName(), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}
