#pragma once
// The short text the status line shows while the pointer rests on a disabled command button:
// the button's name and why the selection leaves it off ("Firmware is off: no row selected").
// Empty while the command is enabled. The reason is the command rules' own.
#include <cstddef>
#include <string>

#include "gui/shared/command_rules.h"

class CDeviceInfo;

class CDisabledCommandNote {
public:
    static std::string For(WindowCommand command, size_t selected, const CDeviceInfo* device);
    // The name on the command's button.
    static const char* ButtonName(WindowCommand command);
};
