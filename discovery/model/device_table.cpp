#include "discovery/model/device_table.h"

#include <cstring>

namespace {

constexpr CDeviceTable::ColumnDescriptor kColumns[CDeviceTable::kColumnCount] = {
    {"No.", "no", 30},          {"Mac Address", "mac", 60},
    {"Ip Address", "ip", 60},   {"Dhcp Name", "dhcp_name", 60},
    {"NetMask", "netmask", 60}, {"Gateway", "gateway", 60},
    {"Version", "version", 60}, {"Date/Time", "time", 60}};
constexpr CDeviceTable::ColumnDescriptor kNoColumn = {"", "", 0};

int CompareNumbers(uint32_t a, uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareTexts(const std::string& a, const std::string& b) {
    const int result = std::strcmp(a.c_str(), b.c_str());
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

}  // namespace

CDeviceTable::CDeviceTable() = default;
CDeviceTable::~CDeviceTable() = default;

const CDeviceTable::ColumnDescriptor& CDeviceTable::Describe(int column) {
    return column >= 0 && column < kColumnCount ? kColumns[column] : kNoColumn;
}

int CDeviceTable::ColumnOfKey(const std::string& key) {
    for (int column = 0; column < kColumnCount; ++column) {
        if (key == kColumns[column].key) return column;
    }
    return -1;
}

void CDeviceTable::SetupColumns() {
    m_nSortColumn = kColumnIp;
    m_bAscending = 1;
}

void CDeviceTable::Clear() {
    m_byMac.clear();
    m_rows.clear();
    m_warnedMacs.clear();
    m_firstIpOfMac.clear();
    m_severalAddresses.clear();
    m_addressUse.Clear();
    m_bIpOrdered = true;
}

CDeviceTable::AddResult CDeviceTable::AddDevice(std::unique_ptr<CDeviceInfo> device) {
    return AddDevice(std::move(device), DeviceOrigin{});
}

CDeviceTable::AddResult CDeviceTable::AddDevice(std::unique_ptr<CDeviceInfo> device,
                                                const DeviceOrigin& origin) {
    AddResult result;
    if (!device) return result;
    // Replacement: at most one earlier row carries the same MAC text.
    result.removedRow = RowOfMac(device->GetMacText());
    if (result.removedRow >= 0) RemoveRow(result.removedRow);
    const CDeviceInfo* added = device.get();
    SetOrigin(PlaceDevice(std::move(device)), origin);
    result.warnWrongPassword = WarnWrongPassword(*added);
    FillCells(added);
    result.resorted = !m_bIpOrdered;
    RestoreIpOrder();
    result.insertedRow = RowOf(added);
    return result;
}

int CDeviceTable::RowOfMac(const std::string& macText) const {
    const auto found = m_byMac.find(macText);
    return found == m_byMac.end() ? -1 : static_cast<int>(m_rows.IndexOf(found->second));
}

std::vector<uint32_t> CDeviceTable::OtherAddresses(const std::string& macText) const {
    std::vector<uint32_t> addresses;
    for (int row = 0; row < RowCount(); ++row) {
        const CDeviceInfo* device = Device(row);
        if (device->GetMacText() != macText) addresses.push_back(device->GetIp());
    }
    return addresses;
}

void CDeviceTable::RemoveRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    const CDeviceInfo* device = m_rows[static_cast<size_t>(row)].device.get();
    if (const auto found = m_byMac.find(device->GetMacText());
        found != m_byMac.end() && CRankedList<Row>::Value(found->second).device.get() == device)
        m_byMac.erase(found);
    // Removing a row never breaks IP order.
    m_addressUse.Remove(device->GetIp());
    m_rows.erase(static_cast<size_t>(row));
}

int CDeviceTable::PlacementRow(const CDeviceInfo& device) const {
    if (!m_bIpOrdered) return RowCount();
    // Appending and then sorting ascending by IP (a stable sort) is, on rows already in IP
    // order, the same as inserting after the last row whose address is not larger.
    const uint32_t ip = device.GetIp();
    return static_cast<int>(m_rows.PartitionPoint([ip](const Row& r) { return ip < r.ip; }));
}

int CDeviceTable::PlaceDevice(std::unique_ptr<CDeviceInfo> device) {
    if (!device) return -1;
    std::string macText = device->GetMacText();
    RemoveRow(RowOfMac(macText));
    const int at = PlacementRow(*device);
    Row row;
    row.ip = device->GetIp();
    // The first address of each MAC since Clear: another one marks the MAC as spoofable.
    if (const auto [first, added] = m_firstIpOfMac.emplace(macText, row.ip);
        !added && first->second != row.ip) {
        m_severalAddresses.insert(macText);
    }
    m_addressUse.Add(row.ip);
    row.device = std::move(device);
    m_byMac[std::move(macText)] = m_rows.insert(static_cast<size_t>(at), std::move(row));
    return at;
}

bool CDeviceTable::WarnWrongPassword(const CDeviceInfo& device) {
    return device.IsWrongPassword() && m_warnedMacs.insert(device.GetMacText()).second;
}

int CDeviceTable::FillCells(const CDeviceInfo* device) {
    const int at = RowOf(device);
    if (at < 0) return -1;
    // The texts, asked in this order.
    std::string status = device->GetStatusText();
    Row& row = m_rows[static_cast<size_t>(at)];
    row.statusText = std::move(status);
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
    m_nSortColumn = kColumnIp;
    m_bAscending = 1;
    if (m_bIpOrdered) return;
    SortRows(kColumnIp, 1);
    m_bIpOrdered = true;
}

void CDeviceTable::SortByColumn(int column) {
    if (column == m_nSortColumn) {
        m_bAscending = m_bAscending == 0 ? 1 : 0;
    } else {
        m_bAscending = 1;
    }
    m_nSortColumn = column;
    SortRows(column, m_bAscending);
    m_bIpOrdered = ComputeIpOrdered();
}

int CDeviceTable::CompareDevices(const CDeviceInfo& a, const CDeviceInfo& b, int column,
                                 int ascending) {
    int result = 1;
    switch (column) {
        case kColumnMac: {
            // The MAC text is fixed-width upper-case hex ("0" to "9" before "A" to "F"), so its
            // text order is the order of the bytes; comparing those spares a sort formatting
            // two texts per comparison.
            uint8_t macA[6] = {};
            uint8_t macB[6] = {};
            a.GetMac(macA);
            b.GetMac(macB);
            const int bytes = std::memcmp(macA, macB, sizeof macA);
            result = bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
            break;
        }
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
    return m_rows[static_cast<size_t>(row)].device.get();
}

std::string CDeviceTable::CellText(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kColumnCount) return "";
    if (column == kColumnNumber) return std::to_string(row + 1) + ".";
    return m_rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

void CDeviceTable::SetOrigin(int row, const DeviceOrigin& origin) {
    if (row < 0 || row >= RowCount()) return;
    m_rows[static_cast<size_t>(row)].origin = origin;
}

const DeviceOrigin& CDeviceTable::Origin(int row) const {
    static const DeviceOrigin kUnknown;
    if (row < 0 || row >= RowCount()) return kUnknown;
    return m_rows[static_cast<size_t>(row)].origin;
}

bool CDeviceTable::HasIpConflict(int row) const {
    if (row < 0 || row >= RowCount()) return false;
    return m_addressUse.IsShared(m_rows[static_cast<size_t>(row)].ip);
}

int CDeviceTable::RowOf(const CDeviceInfo* device) const {
    if (device == nullptr) return -1;
    const auto found = m_byMac.find(device->GetMacText());
    if (found == m_byMac.end() || CRankedList<Row>::Value(found->second).device.get() != device)
        return -1;
    return static_cast<int>(m_rows.IndexOf(found->second));
}

void CDeviceTable::SortRows(int column, int ascending) {
    if (column <= kColumnNumber || column >= kColumnCount) {
        // Every pair compares as +1 (ascending) or -1 (descending): our sort keeps the order
        // for the first and reverses it for the second.
        if (ascending == 0) m_rows.Reverse();
        return;
    }
    if (column == kColumnDhcpName || column == kColumnVersion) {
        m_rows.StableSort([column, ascending](const Row& a, const Row& b) {
            return CompareDevices(*a.device, *b.device, column, ascending) < 0;
        });
        return;
    }
    // The other columns compare as numbers (the MAC as its six bytes in order): the same order
    // as CompareDevices, with each row's number taken once.
    m_rows.StableSortByKey([column](const Row& row) { return NumberKey(*row.device, column); },
                           ascending == 1);
}

uint64_t CDeviceTable::NumberKey(const CDeviceInfo& device, int column) {
    switch (column) {
        case kColumnMac: {
            uint8_t mac[6] = {};
            device.GetMac(mac);
            uint64_t key = 0;
            for (uint8_t byte : mac) key = key << 8 | byte;
            return key;
        }
        case kColumnIp:
            return device.GetIp();
        case kColumnNetmask:
            return device.GetNetmask();
        case kColumnGateway:
            return device.GetGateway();
        case kColumnTime:
            return device.GetTime();
        default:
            return 0;
    }
}

bool CDeviceTable::ComputeIpOrdered() const {
    bool ordered = true;
    uint32_t previous = 0;
    m_rows.ForEach([&](size_t, const Row& r) {
        if (r.ip < previous) ordered = false;
        previous = r.ip;
    });
    return ordered;
}

bool CDeviceTable::AnsweredFromSeveralAddresses(const std::string& macText) const {
    return m_severalAddresses.count(macText) != 0;
}

std::string CDeviceTable::SeveralAddressesText(const std::string& macText) {
    return macText +
           " answered from more than one address; another device may be imitating it, "
           "so no settings (and no password) are sent to it.";
}
