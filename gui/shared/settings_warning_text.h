#pragma once
// The question asked before new network settings go out that would leave the device unreachable
// or clash with the network (CheckNetSettings): the text lists the reasons; the window asks it
// with Yes and No, No being the default. Sound settings need no question.
#include <cstdint>
#include <string>
#include <vector>

#include "discovery/net_settings.h"

class CDeviceTable;

class CSettingsWarningText {
public:
    // The addresses of the listed devices other than the one with `settings`' MAC.
    static std::vector<uint32_t> OtherAddresses(const CDeviceTable& table,
                                                const CNetSettings& settings);
    // The question's text; empty when the settings may go out without one.
    static std::string Compose(const CNetSettings& settings,
                               const std::vector<uint32_t>& otherAddresses);
};
