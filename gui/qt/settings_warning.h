#pragma once
// Asks before new network settings go out that would leave the device unreachable or clash
// with the network (CheckNetSettings): a warning listing the reasons, with Yes to send them
// all the same and No to send nothing. Sound settings go out without a question.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "discovery/model/net_settings.h"

class CDeviceList;
class QWidget;

class CSettingsWarning {
public:
    // Answers the question in place of the message box (tests); true means Yes.
    using AskHook = std::function<bool(const QString& text)>;
    static AskHook SetHook(AskHook hook);

    // true when the settings may be sent: sound, or the user said Yes.
    static bool Confirm(QWidget* parent, const CNetSettings& settings,
                        const std::vector<uint32_t>& otherAddresses);
    // Asks `question` (Yes and No, No the default) through the same box or hook; true for Yes.
    static bool Ask(QWidget* parent, const QString& question);
};
