#pragma once
// The scan command's choice of rows: a filter that keeps rows where any column contains a text
// (case-insensitive), and a sort by one column with the device list's comparison.
#include <string>

#include "discovery/model/device_table.h"

class CListView {
public:
    // The column named by `name` ("mac", "ip", "dhcp_name", "netmask", "gateway", "version",
    // "time", the JSON keys); false for anything else.
    static bool ParseColumn(const std::string& name, int* column);
    // The names ParseColumn takes, for messages and help.
    static std::string ColumnNames();
    // Removes every row in which no column contains `text`, ignoring case.
    static void Filter(CDeviceTable& table, const std::string& text);
    // Sorts ascending by `column` with the list's own rules.
    static void Sort(CDeviceTable& table, int column);
};
