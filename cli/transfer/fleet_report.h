#pragma once
// The table that ends a firmware upload to many devices: one row per device of the run, in the
// run's order, with its MAC, its address, the result and the last status number the device
// replied ("-" when it replied none), in aligned columns or as JSON.
#include <ostream>
#include <string>
#include <vector>

class CFleetReport {
public:
    struct Row {
        std::string mac;
        std::string address;
        std::string result;
        std::string lastStatus = "-";
    };

    void Add(Row row) { m_rows.push_back(std::move(row)); }
    const std::vector<Row>& Rows() const { return m_rows; }
    void Print(std::ostream& out) const;
    // The rows as a JSON array of objects with `mac`, `ip`, `result` and `last_status`; an
    // unknown MAC or address and a missing status are null.
    void PrintJson(std::ostream& out) const;

private:
    std::vector<Row> m_rows;
};
