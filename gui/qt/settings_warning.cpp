#include "gui/qt/settings_warning.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <cstring>
#include <utility>

#include "discovery/settings_check.h"
#include "gui/qt/device_list/device_list.h"

namespace {

CSettingsWarning::AskHook& Hook() {
    static CSettingsWarning::AskHook hook;
    return hook;
}

}  // namespace

CSettingsWarning::AskHook CSettingsWarning::SetHook(AskHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

std::vector<uint32_t> CSettingsWarning::OtherAddresses(const CDeviceList& list,
                                                       const CNetSettings& settings) {
    uint8_t mac[6] = {};
    settings.GetMac(mac);
    std::vector<uint32_t> addresses;
    for (int row = 0; row < list.rowCount(); ++row) {
        const CDeviceInfo* device = list.Device(row);
        uint8_t other[6] = {};
        device->GetMac(other);
        if (std::memcmp(mac, other, sizeof mac) != 0) addresses.push_back(device->GetIp());
    }
    return addresses;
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
    return QMessageBox::warning(parent, QCoreApplication::applicationName(), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}
