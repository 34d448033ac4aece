/*
 * Keeps named texts in a QSettings store, converting between std::string and QString in both
 * directions.
 */
#include "gui/qt/qt_settings_storage.h"

CQtSettingsStorage::CQtSettingsStorage()
    : m_settings(QStringLiteral("Quorvelin"), QStringLiteral("Kndrl")) {}

std::optional<std::string> CQtSettingsStorage::Read(const std::string& name) const {
    const QVariant value = m_settings.value(QString::fromStdString(name));
    // An invalid value means the name is absent, which callers can tell from a stored empty text.
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

void CQtSettingsStorage::Write(const std::string& name, const std::string& value) {
    m_settings.setValue(QString::fromStdString(name), QString::fromStdString(value));
}
