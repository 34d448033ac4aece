#pragma once
// Prints the device list as the window shows it (ascending IP, rows "1.", "2.", ...): an aligned
// table, RFC 4180 CSV with the column headings, or a JSON array of one object per row.
#include <ostream>
#include <string>

#include "discovery/device_table.h"

class CListPrinter {
public:
    enum class Format { Table, Csv, Json };

    // "table", "csv" or "json"; false for anything else.
    static bool ParseFormat(const std::string& text, Format* format);
    static void Print(const CDeviceTable& table, Format format, std::ostream& out);

private:
    static void PrintTable(const CDeviceTable& table, std::ostream& out);
    static void PrintCsv(const CDeviceTable& table, std::ostream& out);
    static void PrintJson(const CDeviceTable& table, std::ostream& out);
};
