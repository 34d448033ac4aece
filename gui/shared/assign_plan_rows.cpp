/*
 * Turns a plan into display rows, those rows into the question, and a run into its closing line.
 * Question relies on the `sound` and `verdict` that Rows has set, so the settings are not checked
 * again.
 */
#include "gui/shared/assign_plan_rows.h"

#include <algorithm>

#include "platform/address_text.h"

std::vector<AssignPlanRow> CAssignPlanRows::Rows(const CAssignPlan& plan,
                                                 const CDeviceTable& listed) {
    // The lists are matched to the entries by index: reasons[i] belongs to Entries()[i], and an
    // empty list means nothing speaks against it.
    const std::vector<std::vector<std::string>> reasons = plan.ReasonsByEntry(listed);
    std::vector<AssignPlanRow> rows;
    for (size_t i = 0; i < plan.Entries().size(); ++i) {
        const CAssignPlan::Entry& entry = plan.Entries()[i];
        AssignPlanRow row;
        row.mac = entry.macText;
        const int at = listed.RowOfMac(entry.macText);
        // A negative row means the device is not listed, so Device() is not asked for it.
        row.currentIp = at < 0 ? "not found" : DottedAddress(listed.Device(at)->GetIp());
        row.newIp = DottedAddress(entry.ip);
        row.netmask = DottedAddress(entry.netmask);
        row.gateway = DottedAddress(entry.gateway);
        row.sound = reasons[i].empty();
        if (row.sound) row.verdict = kSound;
        // Does nothing for a sound row, which keeps "OK"; two reasons "a" and "b" give "a; b".
        for (size_t r = 0; r < reasons[i].size(); ++r)
            row.verdict += (r == 0 ? "" : "; ") + reasons[i][r];
        rows.push_back(row);
    }
    return rows;
}

std::string CAssignPlanRows::Question(const std::vector<AssignPlanRow>& rows) {
    std::string list;
    size_t count = 0;
    for (const AssignPlanRow& row : rows) {
        if (row.sound) continue;
        ++count;
        list += row.mac + ": " + row.verdict + "\n";
    }
    if (count == 0) return "";
    return "The settings check finds reasons against the settings of " + std::to_string(count) +
           (count == 1 ? " device" : " devices") + ":\n\n" + list +
           "\nThey may cut these devices off or clash with the network. Assign them all the same?";
}

std::string CAssignPlanRows::Summary(const CAssignRun& run) {
    const auto& devices = run.Devices();
    const auto took = std::count_if(devices.begin(), devices.end(), [](const auto& device) {
        return device.result == CAssignRun::Result::Took;
    });
    // The plural follows the total, not the number that took: one of three gives "1 of 3 devices
    // took the new settings."
    return std::to_string(took) + " of " + std::to_string(devices.size()) +
           (devices.size() == 1 ? " device" : " devices") + " took the new settings.";
}
