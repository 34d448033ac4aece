#pragma once
// The question asked before new network settings go out that would leave the device unreachable
// or clash with the network (CheckNetSettings): the text lists the reasons; the window asks it
// with Yes and No, No being the default. Sound settings need no question.
#include <cstdint>
#include <string>
#include <vector>

#include "discovery/model/net_settings.h"

class CSettingsWarningText {
public:
    // The question's text; empty when the settings may go out without one.
    static std::string Compose(const CNetSettings& settings,
                               const std::vector<uint32_t>& otherAddresses);
};
