#pragma once
// Prints the device list as the window shows it (ascending IP, rows "1.", "2.", ...): an aligned
// table, or CSV and JSON as the window exports them (CListExport).
#include <ostream>
#include <string>

#include "discovery/model/device_table.h"

class CListPrinter {
public:
    enum class Format { Table, Csv, Json };

    // "table", "csv" or "json"; false for anything else.
    static bool ParseFormat(const std::string& text, Format* format);
    static void Print(const CDeviceTable& table, Format format, std::ostream& out);

private:
    static void PrintTable(const CDeviceTable& table, std::ostream& out);
};
