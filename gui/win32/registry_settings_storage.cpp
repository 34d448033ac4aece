/*
 * Keeps text values under one per-user registry key; a read that fails for whatever reason gives
 * no value, and a failed write leaves the caller uninformed.
 */
#include "gui/win32/registry_settings_storage.h"

#include <windows.h>

namespace {

const char kKey[] = "Software\\Quorvelin\\Kndrl";

}  // namespace

std::optional<std::string> CRegistrySettingsStorage::Read(const std::string& name) const {
    DWORD bytes = 0;
    // With no buffer this call only reports the size: 3 bytes for "on", closing NUL included.
    if (RegGetValueA(HKEY_CURRENT_USER, kKey, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::string value(bytes, '\0');
    // A value that grew since the size was taken no longer fits and reads as absent.
    if (RegGetValueA(HKEY_CURRENT_USER, kKey, name.c_str(), RRF_RT_REG_SZ, nullptr, value.data(),
                     &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.resize(bytes > 0 ? bytes - 1 : 0);  // without the closing NUL
    return value;
}

void CRegistrySettingsStorage::Write(const std::string& name, const std::string& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}
