#pragma once
// Where a window keeps its settings: text values under the current user's key
// Software\Quorvelin\Kndrl. The Qt window stores them through QSettings, the Win32 window in the
// registry. Only CWindowSettings names the values.
#include <optional>
#include <string>

class CSettingsStorage {
public:
    virtual ~CSettingsStorage() = default;
    // The value `name`; nullopt when it is not stored.
    virtual std::optional<std::string> Read(const std::string& name) const = 0;
    virtual void Write(const std::string& name, const std::string& value) = 0;
};
