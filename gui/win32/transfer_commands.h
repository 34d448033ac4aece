#pragma once
// The Win32 window's transfer commands: the system's file dialog as the shared rule says, then
// the transfer dialog for the one selected device.
#include <windows.h>

#include "gui/shared/transfer_command_rule.h"

class CDeviceListView;

class CTransferCommands {
public:
    explicit CTransferCommands(const CDeviceListView& list) : m_list(list) {}

    void Run(HWND owner, TransferCommandKind kind);

private:
    const CDeviceListView& m_list;
};
