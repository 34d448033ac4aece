/*
 * Holds the scanned devices as rows, keeps them in IP order while a scan fills the list, and sorts
 * them by other columns on request. AddDevice ties the steps together: it drops the earlier row of
 * the same MAC, places the new one, fills its cells and restores the IP order. The rows own the
 * devices, while m_byMac only points at them, so the two have to change together. m_ipOrdered says
 * whether PlacementRow and RowOf may search by address, so whatever reorders rows has to keep it
 * true to them.
 */
#include "discovery/device_table.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kHeadings[CDeviceTable::kColumnCount] = {
    "No.", "Mac Address", "Ip Address", "Dhcp Name", "NetMask", "Gateway", "Version", "Date/Time"};

int CompareNumbers(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// strcmp promises only a sign; cutting it to -1, 0 or 1 lets CompareDevices negate the result
// without overflow.
int CompareTexts(const std::string& a, const std::string& b) {
    const int result = std::strcmp(a.c_str(), b.c_str());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

}  // namespace

CDeviceTable::CDeviceTable() = default;
CDeviceTable::~CDeviceTable() = default;

const char* CDeviceTable::ColumnHeading(int column) {
    return column >= 0 && column < kColumnCount ? kHeadings[column] : "";
}

int CDeviceTable::InitialWidth(int column) { return column == kColumnNumber ? 30 : 60; }

void CDeviceTable::SetupColumns() {
    m_nSortColumn = kColumnIp;
    m_bAscending = 1;
}

void CDeviceTable::Clear() {
    m_rows.clear();
    // These pointers died with the rows. Forgetting the warned MACs as well lets each device raise
    // its box again in the next scan.
    m_byMac.clear();
    m_warnedMacs.clear();
    m_ipOrdered = true;
}

CDeviceTable::AddResult CDeviceTable::AddDevice(std::unique_ptr<CDeviceInfo> device) {
    AddResult result;
    if (!device) return result;
    // Replacement: at most one earlier row carries the same MAC text.
    result.removedRow = RowOfMac(device->GetMacText());
    if (result.removedRow >= 0) RemoveRow(result.removedRow);
    // Stays valid after the move, since sorting and inserting move the owning pointers and not the
    // device itself.
    const CDeviceInfo* added = device.get();
    PlaceDevice(std::move(device));
    FillCells(added);
    // Read before RestoreIpOrder, which sets the flag to true.
    result.resorted = !m_ipOrdered;
    RestoreIpOrder();
    result.insertedRow = RowOf(added);
    return result;
}

int CDeviceTable::RowOfMac(const std::string& macText) const {
    const auto found = m_byMac.find(macText);
    return found == m_byMac.end() ? -1 : RowOf(found->second);
}

void CDeviceTable::RemoveRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    const CDeviceInfo* device = m_rows[static_cast<size_t>(row)]->device.get();
    // The map entry goes only if it still points at this device, as PlaceDevice may have
    // redirected it to a newer one with the same MAC. This comes before the erase below, which
    // destroys the device.
    if (const auto found = m_byMac.find(device->GetMacText());
        found != m_byMac.end() && found->second == device)
        m_byMac.erase(found);
    m_rows.erase(static_cast<size_t>(row));
}

int CDeviceTable::PlacementRow(const CDeviceInfo& device) const {
    if (!m_ipOrdered) return RowCount();
    // Appending and then sorting ascending by IP (a stable sort) is, on rows already in IP
    // order, the same as inserting after the last row whose address is not larger.
    const uint32_t ip = device.GetIp();
    // Finds the first row with a larger address: among .1, .5, .5 and .9 a new .5 gets row 3,
    // behind its equals.
    return static_cast<int>(
        m_rows.PartitionPoint([ip](const std::unique_ptr<Row>& r) { return ip < r->ip; }));
}

int CDeviceTable::PlaceDevice(std::unique_ptr<CDeviceInfo> device) {
    if (!device) return -1;
    const int at = PlacementRow(*device);
    auto row = std::make_unique<Row>();
    // The address and the map entry are taken while `device` still owns the record; after the move
    // it is null.
    row->ip = device->GetIp();
    m_byMac[device->GetMacText()] = device.get();
    row->device = std::move(device);
    m_rows.insert(static_cast<size_t>(at), std::move(row));
    return at;
}

int CDeviceTable::FillCells(const CDeviceInfo* device) {
    const int at = RowOf(device);
    if (at < 0) return -1;
    // The texts, asked in this order; the status text may show the "Wrong Password" box.
    std::string status;
    // insert reports false for a MAC that has warned already, which then gets the plain word
    // without a box. The status is tested first, so other replies never enter the set.
    if (device->GetStatus() == CDeviceInfo::kWrongPasswordStatus &&
        !m_warnedMacs.insert(device->GetMacText()).second)
        status = CDeviceInfo::StatusWord(device->GetStatus());
    else
        status = device->GetStatusText();
    Row& row = *m_rows[static_cast<size_t>(at)];
    row.statusText = std::move(status);
    // kColumnNumber is left out, as CellText works it out from the row.
    row.cells[kColumnIp] = device->GetIpText();
    row.cells[kColumnDhcpName] = device->GetDhcpName();
    row.cells[kColumnMac] = device->GetMacText();
    row.cells[kColumnVersion] = device->GetVersion();
    row.cells[kColumnTime] = device->GetTimeText();
    row.cells[kColumnNetmask] = device->GetNetmaskText();
    row.cells[kColumnGateway] = device->GetGatewayText();
    return at;
}

void CDeviceTable::RestoreIpOrder() {
    // Set even when the rows need no sorting, so that the next SortByColumn on the IP column turns
    // them to descending.
    m_nSortColumn = kColumnIp;
    m_bAscending = 1;
    if (m_ipOrdered) return;
    SortRows(kColumnIp, 1);
    m_ipOrdered = true;
}

void CDeviceTable::SortByColumn(int column) {
    // The same column again flips the direction; a new column starts ascending.
    if (column == m_nSortColumn) {
        m_bAscending = m_bAscending == 0 ? 1 : 0;
    } else {
        m_bAscending = 1;
    }
    m_nSortColumn = column;
    SortRows(column, m_bAscending);
    // Tested on the rows and not concluded from the column, since a sort by another column can
    // happen to leave the addresses in order.
    m_ipOrdered = IsInIpOrder();
}

int CDeviceTable::CompareDevices(const CDeviceInfo& a, const CDeviceInfo& b, int column,
                                 int ascending) {
    int result = 1;
    switch (column) {
        case kColumnMac:
            result = CompareTexts(a.GetMacText(), b.GetMacText());
            break;
        case kColumnDhcpName:
            result = CompareTexts(a.GetDhcpName(), b.GetDhcpName());
            break;
        case kColumnVersion:
            result = CompareTexts(a.GetVersion(), b.GetVersion());
            break;
        case kColumnIp:
            result = CompareNumbers(a.GetIp(), b.GetIp());
            break;
        case kColumnNetmask:
            result = CompareNumbers(a.GetNetmask(), b.GetNetmask());
            break;
        case kColumnGateway:
            result = CompareNumbers(a.GetGateway(), b.GetGateway());
            break;
        case kColumnTime:
            result = CompareNumbers(a.GetTime(), b.GetTime());
            break;
        default:
            result = 1;
            break;
    }
    return ascending == 1 ? result : -result;
}

const CDeviceInfo* CDeviceTable::Device(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    return m_rows[static_cast<size_t>(row)]->device.get();
}

std::string CDeviceTable::CellText(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kColumnCount) return "";
    // Derived from the position, so the numbers stay 1., 2., 3. after each insertion, removal or
    // sort.
    if (column == kColumnNumber) return std::to_string(row + 1) + ".";
    return m_rows[static_cast<size_t>(row)]->cells[static_cast<size_t>(column)];
}

int CDeviceTable::RowOf(const CDeviceInfo* device) const {
    if (device == nullptr) return -1;
    // Without IP order the rows have to be walked from the start, comparing pointers.
    if (!m_ipOrdered) {
        int found = -1;
        m_rows.ForEach([&](size_t index, const std::unique_ptr<Row>& r) {
            if (found < 0 && r->device.get() == device) found = static_cast<int>(index);
        });
        return found;
    }
    // Only rows with the same address need looking at.
    const uint32_t ip = device->GetIp();
    // Starts at the first row with this address and gives up at the first different one: for .5
    // among .1, .5, .5 and .9 it looks at rows 1 and 2 and stops at 3.
    for (size_t i =
             m_rows.PartitionPoint([ip](const std::unique_ptr<Row>& r) { return r->ip >= ip; });
         i < m_rows.size(); ++i) {
        const CDeviceInfo* candidate = m_rows[i]->device.get();
        if (candidate == device) return static_cast<int>(i);
        if (candidate->GetIp() != ip) break;
    }
    return -1;
}

void CDeviceTable::SortRows(int column, int ascending) {
    // m_rows is empty from here until Assign, so no row can be looked up in between.
    std::vector<std::unique_ptr<Row>> rows = m_rows.TakeAll();
    // Such columns must not reach stable_sort: in descending order each of two rows would claim to
    // come before the other, which breaks the strict ordering it requires.
    if (column <= kColumnNumber || column >= kColumnCount) {
        // Every pair compares as +1 (ascending) or -1 (descending): our sort keeps the order
        // for the first and reverses it for the second.
        if (ascending == 0) std::reverse(rows.begin(), rows.end());
    } else {
        // Stable, so equal rows keep their order: sorting by IP and then by netmask leaves each
        // netmask's devices in IP order.
        std::stable_sort(
            rows.begin(), rows.end(),
            [column, ascending](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
                return CompareDevices(*a->device, *b->device, column, ascending) < 0;
            });
    }
    m_rows.Assign(std::move(rows));
}

bool CDeviceTable::IsInIpOrder() const {
    bool ordered = true;
    // 0 is the lowest address, so the first row always passes; equal neighbours and an empty list
    // count as ordered.
    uint32_t previous = 0;
    m_rows.ForEach([&](size_t, const std::unique_ptr<Row>& r) {
        const uint32_t ip = r->ip;
        if (ip < previous) ordered = false;
        previous = ip;
    });
    return ordered;
}
