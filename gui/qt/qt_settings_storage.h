#pragma once
// The Qt window's settings storage: QSettings("Quorvelin", "Kndrl"), which is the registry key
// Software\Quorvelin\Kndrl on Windows and an INI file under the user's configuration folder
// elsewhere. Values are texts. One object keeps one QSettings: what it writes reaches the file
// once, when the object ends.
#include <QSettings>

#include "gui/shared/settings_storage.h"

class CQtSettingsStorage : public CSettingsStorage {
public:
    CQtSettingsStorage();
    std::optional<std::string> Read(const std::string& name) const override;
    void Write(const std::string& name, const std::string& value) override;

private:
    QSettings m_settings;
};
