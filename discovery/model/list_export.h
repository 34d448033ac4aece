#pragma once
// The device list in the formats for machines that both front ends write: RFC 4180 CSV whose
// header is the record's keys (each cell through CCsvCell), or a JSON array of one object per
// row; each row is the device's CDeviceSchema record, in the order given.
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
