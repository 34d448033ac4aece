#pragma once
// The Win32 window's settings storage: text values (REG_SZ) under
// HKEY_CURRENT_USER\Software\Quorvelin\Kndrl, the key created on the first write.
#include "gui/shared/settings_storage.h"

class CRegistrySettingsStorage : public CSettingsStorage {
public:
    std::optional<std::string> Read(const std::string& name) const override;
    void Write(const std::string& name, const std::string& value) override;
};
