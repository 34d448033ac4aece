#pragma once
// The checklist of the Assign Addresses dialog: every listed device in MAC order (the order
// `kandrel-cli assign --unconfigured` gives them addresses in), the ones listed as
// "<UNCONFIGURED>" ticked at the start, and the MACs of the ticked rows for the plan.
#include <string>
#include <vector>

#include "discovery/model/device_info.h"
#include "discovery/model/device_table.h"

struct AssignChecklistRow {
    std::string mac;      // "02:00:00:00:00:0A"
    std::string address;  // as the list shows it ("<UNCONFIGURED>", "192.168.1.20")
    std::string name;     // the DHCP name, may be empty
    std::string version;
    bool ticked = false;
};

class CAssignChecklist {
public:
    // Whether a device's row is ticked when the dialog opens.
    static bool StartsTicked(const CDeviceInfo& device) { return device.IsUnconfigured(); }
    // One row per listed device, in ascending MAC order.
    static std::vector<AssignChecklistRow> Rows(const CDeviceTable& listed);
    // The MACs of the ticked rows, in the rows' order.
    static std::vector<std::string> TickedMacs(const std::vector<AssignChecklistRow>& rows);
};
