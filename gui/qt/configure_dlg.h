#pragma once
// The modal dialog that gives one device a new IP address, netmask and router (template 129).
// It reads the device record once, while it initialises; OK leaves the new settings in
// m_settings, Cancel, Escape and the close box leave them empty. It sends nothing itself.
#include <cstdint>

#include "discovery/model/device_info.h"
#include "discovery/model/net_settings.h"
#include "gui/qt/dialogs/template_dialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CIpAddressEdit;

class CConfigureDlg : public CTemplateDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 129;
    static constexpr int kIdIpAddress = 1004;
    static constexpr int kIdNetmask = 1005;
    static constexpr int kIdRouter = 1007;
    static constexpr int kIdUserName = 1008;
    static constexpr int kIdPassword = 1009;
    static constexpr int kIdDeviceGroup = 1011;
    static constexpr int kIdMacLabel = 1012;
    static constexpr int kIdIpLabel = 1013;
    static constexpr int kIdNetmaskLabel = 1014;
    static constexpr int kIdRouterLabel = 1015;
    static constexpr int kIdUserNameLabel = 1016;
    static constexpr int kIdPasswordLabel = 1017;
    static constexpr int kIdMac = 1019;
    static constexpr int kIdExpertGroup = 1020;

    explicit CConfigureDlg(QWidget* parent = nullptr);
    ~CConfigureDlg() override;

    // The record must stay valid until the dialog has initialised (DoModal or Create).
    void SetDevice(const CDeviceInfo* device);

    CNetSettings m_settings;  // the result; empty until OK

protected:
    QWidget* CreateControl(const DialogControl& control, QWidget* parent) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void DoDataExchange();

    QPushButton* m_btnOk = nullptr;
    QGroupBox* m_grpExpert = nullptr;
    QLineEdit* m_editMac = nullptr;
    QLineEdit* m_editUserName = nullptr;
    CIpAddressEdit* m_ipRouter = nullptr;
    QLineEdit* m_editPassword = nullptr;
    CIpAddressEdit* m_ipNetmask = nullptr;
    CIpAddressEdit* m_ipAddress = nullptr;
    QLabel* m_lblUserName = nullptr;
    QLabel* m_lblRouter = nullptr;
    QLabel* m_lblPassword = nullptr;
    QLabel* m_lblNetmask = nullptr;
    QLabel* m_lblIp = nullptr;
    QLabel* m_lblMac = nullptr;
    QGroupBox* m_grpDevice = nullptr;
    uint8_t m_mac[6] = {};
    const CDeviceInfo* m_pDevice = nullptr;
};
