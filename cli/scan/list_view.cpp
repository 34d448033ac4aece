#include "cli/scan/list_view.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

struct NamedColumn {
    const char* name;
    int column;
};

constexpr NamedColumn kColumns[] = {
    {"mac", CDeviceTable::kColumnMac},
    {"ip", CDeviceTable::kColumnIp},
    {"dhcp_name", CDeviceTable::kColumnDhcpName},
    {"netmask", CDeviceTable::kColumnNetmask},
    {"gateway", CDeviceTable::kColumnGateway},
    {"version", CDeviceTable::kColumnVersion},
    {"time", CDeviceTable::kColumnTime},
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

bool CListView::ParseColumn(const std::string& name, int* column) {
    for (const NamedColumn& named : kColumns) {
        if (name == named.name) {
            *column = named.column;
            return true;
        }
    }
    return false;
}

const char* CListView::ColumnNames() {
    return "mac, ip, dhcp_name, netmask, gateway, version, time";
}

void CListView::Filter(CDeviceTable& table, const std::string& text) {
    const std::string wanted = Lower(text);
    for (int row = table.RowCount() - 1; row >= 0; --row) {
        bool found = false;
        // The row number is not a device's text: it changes as rows go.
        for (int column = CDeviceTable::kColumnMac; column < CDeviceTable::kColumnCount && !found;
             ++column) {
            found = Lower(table.CellText(row, column)).find(wanted) != std::string::npos;
        }
        if (!found) table.RemoveRow(row);
    }
}

void CListView::Sort(CDeviceTable& table, int column) {
    // A fresh table has no sort column, so the first sort is ascending.
    table.SortByColumn(column);
    if (table.Ascending() == 0) table.SortByColumn(column);
}
