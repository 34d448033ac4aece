#pragma once
// What a scan command says on standard error beyond its list: replies lost to a full receive
// buffer, a bound of the scan that cut the list, and a hint when no device answered.
#include <ostream>
#include <string>

#include "discovery/model/device_table.h"
#include "discovery/scan/scan_report.h"

class CScanNotes {
public:
    static void Print(const std::string& prefix, const ScanReport& report,
                      const CDeviceTable& table, std::ostream& err);
};
