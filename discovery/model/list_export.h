#pragma once
// The device list in the formats for machines that both front ends write: RFC 4180 CSV with the
// column headings, or a JSON array of one object per row. After the shown columns come the
// address in dots, the device time as ISO 8601 UTC and the status number, then where the device
// answered (interface, inside its subnet, address shared). Rows are numbered by
// their place in what is written, as the list numbers the rows it shows.
#include <ostream>
#include <string>
#include <vector>

#include "discovery/model/device_table.h"

class CListExport {
public:
    enum class Format { Csv, Json };

    // Every row of `table`, in the table's order.
    static void Write(const CDeviceTable& table, Format format, std::ostream& out);
    // The rows of `table` named by `rows`, in that order.
    static void Write(const CDeviceTable& table, const std::vector<int>& rows, Format format,
                      std::ostream& out);
    // The whole text that Write gives.
    static std::string Text(const CDeviceTable& table, const std::vector<int>& rows, Format format);

private:
    static void WriteCsv(const CDeviceTable& table, const std::vector<int>& rows,
                         std::ostream& out);
    static void WriteJson(const CDeviceTable& table, const std::vector<int>& rows,
                          std::ostream& out);
};
