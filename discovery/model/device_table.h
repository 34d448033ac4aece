#pragma once
// The rows of the device list without any widget, and the one owner of their identity (one row
// per MAC text) and order: the texts shown in the eight columns, ascending IP after every add,
// the direction rule of a header click and the column comparisons. An add, a replacement and a
// look-up each take O(log n) steps, also when many devices share one address. The window's
// list and the command line both show it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "discovery/model/address_use.h"
#include "discovery/model/device_info.h"
#include "discovery/model/device_origin.h"
#include "discovery/model/ranked_list.h"

class CDeviceTable {
public:
    enum Column {
        kColumnNumber = 0,
        kColumnMac,
        kColumnIp,
        kColumnDhcpName,
        kColumnNetmask,
        kColumnGateway,
        kColumnVersion,
        kColumnTime,
        kColumnCount
    };

    struct Row {
        std::unique_ptr<CDeviceInfo> device;
        std::array<std::string, kColumnCount> cells;  // cells[0] stays empty: derived from position
        std::string statusText;                       // asked for, never shown
        uint32_t ip = 0;      // the record's address, kept here for the ordered search
        DeviceOrigin origin;  // where its reply came from
    };

    // What AddDevice did: the row removed (or -1), whether the rows had to be put back into IP
    // order (after a header click on another column), and where the new row now stands.
    struct AddResult {
        int removedRow = -1;
        int insertedRow = -1;
        bool resorted = false;
        bool warnWrongPassword = false;  // WarnWrongPassword of the added record
    };

    CDeviceTable();
    ~CDeviceTable();

    // What every front end knows of a column: the heading the list shows, the key that the
    // command line's --sort and the JSON export name it by, and the width the list starts with.
    struct ColumnDescriptor {
        const char* heading;
        const char* key;
        int initialWidth;  // pixels
    };
    static const ColumnDescriptor& Describe(int column);
    static const char* ColumnHeading(int column) { return Describe(column).heading; }
    static int InitialWidth(int column) { return Describe(column).initialWidth; }
    // The column whose key is `key`, or -1.
    static int ColumnOfKey(const std::string& key);

    // Resets the sort state to column 2, ascending.
    void SetupColumns();
    void Clear();
    // Takes the record: replaces the row with the same MAC text, asks for the record's texts
    // (status text first, which may show its box), then keeps the rows in ascending IP order.
    AddResult AddDevice(std::unique_ptr<CDeviceInfo> device);
    // The same, keeping where the reply came from beside the record.
    AddResult AddDevice(std::unique_ptr<CDeviceInfo> device, const DeviceOrigin& origin);
    // The direction rule: the same column flips the direction, another one sorts ascending.
    void SortByColumn(int column);

    // The steps of AddDevice, for a view that shows each one as it happens.
    // The row of the record with this MAC text, or -1.
    int RowOfMac(const std::string& macText) const;
    // The addresses of every listed device but the one with this MAC text: those that new
    // settings of that device would clash with.
    std::vector<uint32_t> OtherAddresses(const std::string& macText) const;
    // Removes a row and destroys its record.
    void RemoveRow(int row);
    // Where PlaceDevice puts `device`: its place in IP order while the rows are in that order
    // (after every row whose address is not larger), else after the last row.
    int PlacementRow(const CDeviceInfo& device) const;
    // Puts the record at PlacementRow with empty cells and returns that row. A row with the same
    // MAC text goes first (callers remove it themselves, so they can announce it).
    int PlaceDevice(std::unique_ptr<CDeviceInfo> device);
    // Keeps where the row's reply came from beside its record.
    void SetOrigin(int row, const DeviceOrigin& origin);
    // Whether a front end is to warn "Wrong Password" for this record, asked once per added
    // record: true for the first refused reply of a MAC text until the next Clear, so a device
    // that answers many times gives one warning a scan.
    bool WarnWrongPassword(const CDeviceInfo& device);
    // Asks a placed record for its texts, status text first, and fills its cells; returns its
    // row.
    int FillCells(const CDeviceInfo* device);
    // Sort state column 2 ascending, rows in ascending IP order (a stable sort, so rows of one
    // address keep their order).
    void RestoreIpOrder();
    bool InIpOrder() const { return m_bIpOrdered; }

    // Negative when `a` comes first, 0 when equal, positive when `b` comes first.
    static int CompareDevices(const CDeviceInfo& a, const CDeviceInfo& b, int column,
                              int ascending);

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const CDeviceInfo* Device(int row) const;
    // Column 0 gives the row's 1-based position as "%d.".
    std::string CellText(int row, int column) const;
    int SortColumn() const { return m_nSortColumn; }
    int Ascending() const { return m_bAscending; }
    // Finds the row of a (living) record; -1 when it is not in the table.
    int RowOf(const CDeviceInfo* device) const;
    // Where the row's reply came from; the default (unknown, inside) for a row out of range.
    const DeviceOrigin& Origin(int row) const;
    // True when another listed device uses the row's IP address.
    bool HasIpConflict(int row) const;
    // True when replies with this MAC text came from more than one address since Clear: a
    // device and its imitator, so no configure request (with its password) may go to the MAC.
    bool AnsweredFromSeveralAddresses(const std::string& macText) const;
    // What a front end says when it refuses to configure such a MAC.
    static std::string SeveralAddressesText(const std::string& macText);

private:
    bool ComputeIpOrdered() const;
    void SortRows(int column, int ascending);
    // The number a numeric column sorts by (the MAC's six bytes, big-endian).
    static uint64_t NumberKey(const CDeviceInfo& device, int column);

    CRankedList<Row> m_rows;
    // MAC text -> its row (one row per MAC text).
    std::unordered_map<std::string, CRankedList<Row>::Handle> m_byMac;
    std::unordered_set<std::string> m_warnedMacs;  // MAC texts warned about since Clear
    std::unordered_map<std::string, uint32_t> m_firstIpOfMac;  // since Clear
    std::unordered_set<std::string> m_severalAddresses;        // MAC texts seen at two or more
    CAddressUse m_addressUse;
    int m_bAscending = 1;
    int m_nSortColumn = kColumnIp;
    bool m_bIpOrdered = true;  // rows are in ascending IP order (so an add is one binary search)
};
