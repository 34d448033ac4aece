#include "gui/qt/configure_dlg.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <algorithm>
#include <iterator>

#include "discovery/model/wire_format.h"
#include "gui/qt/ip_address_edit.h"
#include "gui/qt/password_field.h"
#include "gui/shared/configure_form.h"
#include "platform/secret_memory.h"

namespace {
// The edits hold single-byte (Latin-1) text, as the platform's ANSI edits do.
std::string ToSingleByte(const QString& text) { return text.toLatin1().toStdString(); }

// A read-only edit shows the dialog's face behind its text, so that it does not look like a
// field to type into.
void MakeReadOnly(QLineEdit* edit) {
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
}
}  // namespace

CConfigureDlg::CConfigureDlg(QWidget* parent) : CTemplateDialog(kTemplateId, parent) {}

CConfigureDlg::~CConfigureDlg() = default;

void CConfigureDlg::SetDevice(const CDeviceInfo* device) { m_pDevice = device; }

QWidget* CConfigureDlg::CreateControl(const DialogControl& control, QWidget* parent) {
    if (control.kind == "ipaddress") return new CIpAddressEdit(parent);
    return CTemplateDialog::CreateControl(control, parent);
}

void CConfigureDlg::DoDataExchange() {
    m_btnOk = ItemAs<QPushButton>(kIdOk);
    m_grpExpert = ItemAs<QGroupBox>(kIdExpertGroup);
    m_editMac = ItemAs<QLineEdit>(kIdMac);
    m_editUserName = ItemAs<QLineEdit>(kIdUserName);
    m_ipRouter = ItemAs<CIpAddressEdit>(kIdRouter);
    m_editPassword = ItemAs<QLineEdit>(kIdPassword);
    m_ipNetmask = ItemAs<CIpAddressEdit>(kIdNetmask);
    m_ipAddress = ItemAs<CIpAddressEdit>(kIdIpAddress);
    m_lblUserName = ItemAs<QLabel>(kIdUserNameLabel);
    m_lblRouter = ItemAs<QLabel>(kIdRouterLabel);
    m_lblPassword = ItemAs<QLabel>(kIdPasswordLabel);
    m_lblNetmask = ItemAs<QLabel>(kIdNetmaskLabel);
    m_lblIp = ItemAs<QLabel>(kIdIpLabel);
    m_lblMac = ItemAs<QLabel>(kIdMacLabel);
    m_grpDevice = ItemAs<QGroupBox>(kIdDeviceGroup);
}

bool CConfigureDlg::OnInitDialog() {
    DoDataExchange();
    // Every control of template 129 exists once the template has been read; a broken template
    // leaves the dialog empty rather than crashing.
    if (!m_grpExpert || !m_editMac || !m_editUserName || !m_ipRouter || !m_editPassword ||
        !m_ipNetmask || !m_ipAddress || !m_lblUserName || !m_lblRouter || !m_lblPassword ||
        !m_lblNetmask || !m_lblIp || !m_lblMac || !m_grpDevice) {
        return true;
    }

    m_lblMac->setText(QString::fromLatin1(CConfigureForm::kMacLabel));
    m_lblIp->setText(QString::fromLatin1(CConfigureForm::kIpLabel));
    m_lblNetmask->setText(QString::fromLatin1(CConfigureForm::kNetmaskLabel));
    m_grpExpert->setTitle(QString::fromLatin1(CConfigureForm::kExpertTitle));
    m_lblRouter->setText(QString::fromLatin1(CConfigureForm::kRouterLabel));
    m_lblPassword->setText(QString::fromLatin1(CConfigureForm::kPasswordLabel));
    m_lblUserName->setText(QString::fromLatin1(CConfigureForm::kUserNameLabel));

    if (m_pDevice != nullptr) {
        const ConfigureForm form = CConfigureForm::For(m_pDevice);
        m_grpDevice->setTitle(QString::fromLatin1(form.groupTitle));
        m_editMac->setText(QString::fromStdString(form.macText));
        if (form.ip) m_ipAddress->SetAddress(*form.ip);
        m_ipNetmask->SetAddress(form.netmask);
        if (form.router) m_ipRouter->SetAddress(*form.router);
        std::copy(std::begin(form.mac), std::end(form.mac), m_mac);
    }
    MakeReadOnly(m_editMac);
    // From here on the dialog works on m_mac and its controls only.
    m_pDevice = nullptr;

    m_editUserName->setText(QString::fromLatin1(CConfigureForm::kUserName));
    MakeReadOnly(m_editUserName);

    CPasswordField::SetUp(m_editPassword);
    return true;
}

void CConfigureDlg::OnOK() {
    if (m_ipAddress && m_editUserName && m_editPassword && m_ipNetmask && m_ipRouter) {
        const uint32_t ip = m_ipAddress->GetAddress();
        const std::string userName = ToSingleByte(m_editUserName->text());
        // The password's copies on the way are wiped; the field is cleared.
        std::string password = CPasswordField::Take(m_editPassword);
        const uint32_t netmask = m_ipNetmask->GetAddress();
        const uint32_t router = m_ipRouter->GetAddress();
        m_settings = CNetSettings(m_mac, ip, netmask, router, userName, std::move(password));
        platform::CSecretMemory::Wipe(password);  // a short moved-from text keeps its bytes
        // The password lives on only in m_settings, for the caller's request.
    }
    EndDialog(kIdOk);
}

void CConfigureDlg::OnCancel() {
    m_settings = CNetSettings();
    if (m_editPassword) m_editPassword->clear();
    EndDialog(kIdCancel);
}
