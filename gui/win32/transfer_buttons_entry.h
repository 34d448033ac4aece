#pragma once
// "Show Transfer Buttons" in the window's system menu: a check entry that shows or hides the
// Firmware, Cfg Download and Cfg Upload buttons, remembered with the window's settings.
#include <windows.h>

class CWindowSettings;

class CTransferButtonsEntry {
public:
    static constexpr UINT kCommand = 0x40;  // a system-menu command: low four bits clear

    CTransferButtonsEntry(HWND window, CWindowSettings& settings);
    // Appends the entry and shows the buttons when they were shown last time.
    void Install();
    // The entry was chosen: turns the buttons on or off.
    void Toggle();

private:
    void Apply(bool on);

    HWND m_hWnd;
    CWindowSettings& m_settings;
    bool m_bOn = false;
};
