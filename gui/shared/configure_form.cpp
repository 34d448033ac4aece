/*
 * Fills the dialog's starting values from a device record, keeping a field's default where the
 * record has no usable value.
 */
#include "gui/shared/configure_form.h"

#include "discovery/model/device_info.h"
#include "discovery/model/wire_format.h"

ConfigureForm CConfigureForm::For(const CDeviceInfo* device) {
    ConfigureForm form;
    if (device == nullptr) return form;
    form.groupTitle = device->GetVersion();
    form.macText = device->GetMacText();
    if (!device->IsAtLoopback()) form.ip = device->GetIp();
    const uint32_t netmask = device->GetNetmask();
    if (netmask != 0xFFFFFFFFu && netmask != 0) form.netmask = netmask;
    // A gateway of 0 leaves the router as nullopt instead of showing 0.0.0.0.
    if (device->GetGateway() != 0) form.router = device->GetGateway();
    device->GetMac(form.mac);
    return form;
}

size_t CConfigureForm::PasswordMax() { return NET_CONFIG_PASSWORD_MAX; }
