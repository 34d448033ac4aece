#pragma once
// The plan table of the Assign Addresses dialog, made from the same plan and checks as
// `kandrel-cli assign`: one row per device in plan order with its current and new settings and
// the settings check's verdict, the question asked before settings with reasons against them
// are sent, and each device's result after the run.
#include <string>
#include <vector>

#include "discovery/assign/assign_plan.h"
#include "discovery/assign/assign_run.h"
#include "discovery/model/device_table.h"

struct AssignPlanRow {
    std::string mac;
    std::string currentIp;  // "not found" when the list does not hold the device
    std::string newIp;
    std::string netmask;
    std::string gateway;  // "0.0.0.0" for none, as it is sent
    std::string verdict;  // "OK", or every reason against the settings
    bool sound = true;    // no reason against them
};

class CAssignPlanRows {
public:
    static constexpr const char* kSound = "OK";

    // The rows of `plan` checked against `listed` (CAssignPlan::ReasonsByEntry).
    static std::vector<AssignPlanRow> Rows(const CAssignPlan& plan, const CDeviceTable& listed);
    // The question before sending a plan with rows that are not sound; empty when all are.
    static std::string Question(const std::vector<AssignPlanRow>& rows);
    // The closing line of a run: how many devices took their settings.
    static std::string Summary(const CAssignRun& run);
};
