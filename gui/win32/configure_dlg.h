#pragma once
// The configure dialog (template 129): shows the selected device's settings as the shared form
// says, with the system's IP address controls, and on OK leaves the new settings in m_settings.
#include <cstdint>

#include "discovery/model/net_settings.h"
#include "gui/win32/dialog_base.h"

class CDeviceInfo;

class CConfigureDlg : public CDialogBase {
public:
    static constexpr int kTemplateId = 129;
    CConfigureDlg() : CDialogBase(kTemplateId) {}

    // The device to show; read only while the dialog opens.
    void SetDevice(const CDeviceInfo* device) { m_pDevice = device; }

    CNetSettings m_settings;

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void OnOK();
    uint32_t Address(int id) const;
    void SetAddress(int id, uint32_t address);

    const CDeviceInfo* m_pDevice = nullptr;
    uint8_t m_mac[6] = {};
};
