#include "gui/qt/qt_settings_storage.h"

#include <QSettings>

namespace {

QSettings OpenKey() { return QSettings(QStringLiteral("Quorvelin"), QStringLiteral("Kndrl")); }

}  // namespace

std::optional<std::string> CQtSettingsStorage::Read(const std::string& name) const {
    const QVariant value = OpenKey().value(QString::fromStdString(name));
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
}

void CQtSettingsStorage::Write(const std::string& name, const std::string& value) {
    OpenKey().setValue(QString::fromStdString(name), QString::fromStdString(value));
}
