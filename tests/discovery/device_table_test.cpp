#include "discovery/device_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "tests/discovery/reply_builder.h"

namespace {

std::unique_ptr<CDeviceInfo> Device(uint32_t ip, uint8_t macLast, const std::string& name = "",
                                    const std::string& version = "", uint32_t netmask = 0) {
    ReplyBuilder reply;
    reply.Mac({0x02, 0, 0, 0, 0, macLast}).DhcpName(name).Version(version).Netmask(netmask);
    const std::vector<uint8_t> buffer = reply.Buffer();
    return std::make_unique<CDeviceInfo>(ip, buffer.data(), reply.Size());
}

std::vector<std::string> Column(const CDeviceTable& table, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < table.RowCount(); ++row) texts.push_back(table.CellText(row, column));
    return texts;
}

using Texts = std::vector<std::string>;

TEST(DeviceTable, EveryAddKeepsAscendingIpOrderAndNumbersRows) {
    CDeviceTable table;
    table.SetupColumns();
    table.AddDevice(Device(0xC0A80001, 1));  // 192.168.0.1
    table.AddDevice(Device(0x0A000001, 2));  // 10.0.0.1
    table.AddDevice(Device(0x09000001, 3));  // 9.0.0.1
    table.AddDevice(Device(0, 4));           // 0.0.0.0
    EXPECT_EQ(Column(table, CDeviceTable::kColumnIp),
              (Texts{"<UNCONFIGURED>", "9.0.0.1", "10.0.0.1", "192.168.0.1"}));
    EXPECT_EQ(Column(table, CDeviceTable::kColumnNumber), (Texts{"1.", "2.", "3.", "4."}));
    EXPECT_EQ(table.SortColumn(), CDeviceTable::kColumnIp);
    EXPECT_EQ(table.Ascending(), 1);
}

TEST(DeviceTable, SameMacReplacesRowAndMovesItToItsNewAddress) {
    CDeviceTable table;
    table.AddDevice(Device(0x0A000001, 1, "first"));
    table.AddDevice(Device(0x0A000002, 2));
    table.AddDevice(Device(0x0A000003, 3));
    const CDeviceTable::AddResult result = table.AddDevice(Device(0x0A000009, 1, "later"));
    EXPECT_EQ(result.removedRow, 0);
    EXPECT_EQ(result.insertedRow, 2);
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(Column(table, CDeviceTable::kColumnIp), (Texts{"10.0.0.2", "10.0.0.3", "10.0.0.9"}));
    EXPECT_EQ(table.CellText(2, CDeviceTable::kColumnDhcpName), "later");
    EXPECT_EQ(Column(table, CDeviceTable::kColumnNumber), (Texts{"1.", "2.", "3."}));
}

TEST(DeviceTable, DirectionRuleOnOneColumnAndAcrossColumns) {
    CDeviceTable table;
    table.SetupColumns();
    table.AddDevice(Device(0x0A000002, 1, "b"));
    table.AddDevice(Device(0x0A000001, 2, "c"));
    table.AddDevice(Device(0x0A000003, 3, "a"));
    const int ip = CDeviceTable::kColumnIp;
    const int name = CDeviceTable::kColumnDhcpName;

    table.SortByColumn(ip);  // same column as the last sort: descending
    EXPECT_EQ(table.Ascending(), 0);
    EXPECT_EQ(Column(table, name), (Texts{"a", "b", "c"}));
    table.SortByColumn(ip);  // and back
    EXPECT_EQ(Column(table, name), (Texts{"c", "b", "a"}));
    table.SortByColumn(name);  // another column: ascending
    EXPECT_EQ(table.Ascending(), 1);
    EXPECT_EQ(Column(table, name), (Texts{"a", "b", "c"}));
    table.SortByColumn(name);
    EXPECT_EQ(Column(table, name), (Texts{"c", "b", "a"}));
    EXPECT_EQ(Column(table, CDeviceTable::kColumnNumber), (Texts{"1.", "2.", "3."}));

    // An add always ends sorted ascending by IP, whatever the user chose before.
    table.AddDevice(Device(0x0A000000, 4, "d"));
    EXPECT_EQ(Column(table, name), (Texts{"d", "c", "b", "a"}));
    EXPECT_EQ(table.SortColumn(), ip);
    EXPECT_EQ(table.Ascending(), 1);
}

TEST(DeviceTable, NumberColumnOrdersNothingByContent) {
    CDeviceTable table;
    for (uint8_t i = 1; i <= 3; ++i)
        table.AddDevice(Device(0x0A000000u + i, i, std::string(1, char('a' + i))));
    table.SortByColumn(CDeviceTable::kColumnNumber);
    EXPECT_EQ(table.Ascending(), 1);
    EXPECT_EQ(Column(table, CDeviceTable::kColumnDhcpName), (Texts{"b", "c", "d"}));
    table.SortByColumn(CDeviceTable::kColumnNumber);
    EXPECT_EQ(table.Ascending(), 0);
    EXPECT_EQ(Column(table, CDeviceTable::kColumnNumber), (Texts{"1.", "2.", "3."}));
    const CDeviceInfo& a = *table.Device(0);
    const CDeviceInfo& b = *table.Device(1);
    EXPECT_EQ(CDeviceTable::CompareDevices(a, b, CDeviceTable::kColumnNumber, 1), 1);
    EXPECT_EQ(CDeviceTable::CompareDevices(b, a, CDeviceTable::kColumnNumber, 1), 1);
    EXPECT_EQ(CDeviceTable::CompareDevices(a, b, CDeviceTable::kColumnNumber, 0), -1);
}

TEST(DeviceTable, CompareDevicesByColumn) {
    auto lowerName = Device(0x0A000001, 1, "cam", "v1", 0xFFFFFF00);
    auto upperName = Device(0xC0A80001, 2, "CAM", "V1", 0xFFFF0000);
    auto emptyName = Device(0x7F000001, 3, "", "", 0);
    const int asc = 1;
    using T = CDeviceTable;
    // Texts byte by byte: upper case before lower case, empty first.
    EXPECT_LT(T::CompareDevices(*upperName, *lowerName, T::kColumnDhcpName, asc), 0);
    EXPECT_LT(T::CompareDevices(*emptyName, *upperName, T::kColumnDhcpName, asc), 0);
    EXPECT_LT(T::CompareDevices(*upperName, *lowerName, T::kColumnVersion, asc), 0);
    EXPECT_LT(T::CompareDevices(*lowerName, *upperName, T::kColumnMac, asc), 0);
    // Addresses as unsigned numbers; "<UNCONFIGURED>" sorts by its value 127.0.0.1.
    EXPECT_EQ(T::CompareDevices(*lowerName, *upperName, T::kColumnIp, asc), -1);
    EXPECT_EQ(T::CompareDevices(*upperName, *emptyName, T::kColumnIp, asc), 1);
    EXPECT_EQ(T::CompareDevices(*lowerName, *emptyName, T::kColumnIp, asc), -1);
    EXPECT_EQ(T::CompareDevices(*lowerName, *upperName, T::kColumnNetmask, asc), 1);
    EXPECT_EQ(T::CompareDevices(*lowerName, *lowerName, T::kColumnIp, asc), 0);
    // Descending negates.
    EXPECT_EQ(T::CompareDevices(*lowerName, *upperName, T::kColumnIp, 0), 1);
}

TEST(DeviceTable, ClearEmptiesAndKeepsSortState) {
    CDeviceTable table;
    table.AddDevice(Device(0x0A000001, 1));
    table.SortByColumn(CDeviceTable::kColumnMac);
    table.Clear();
    EXPECT_EQ(table.RowCount(), 0);
    EXPECT_EQ(table.SortColumn(), CDeviceTable::kColumnMac);
    table.SortByColumn(CDeviceTable::kColumnMac);  // on an empty list only the state changes
    EXPECT_EQ(table.Ascending(), 0);
    table.AddDevice(Device(0x0A000001, 1));  // the MAC is free again after Clear
    EXPECT_EQ(table.RowCount(), 1);
}

TEST(DeviceTable, StatusTextIsAskedOncePerAddAndNotShown) {
    std::vector<std::string> boxes;
    auto previous = platform::CMessageBox::SetHook(
        [&](const std::string& text, platform::MessageIcon) { boxes.push_back(text); });
    ReplyBuilder reply;
    reply.Status("101");
    const std::vector<uint8_t> buffer = reply.Buffer();
    CDeviceTable table;
    table.AddDevice(std::make_unique<CDeviceInfo>(0x0A000001, buffer.data(), reply.Size()));
    platform::CMessageBox::SetHook(previous);
    EXPECT_EQ(boxes, (Texts{"Wrong Password"}));
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
        EXPECT_NE(table.CellText(0, column), "Wrong Password");
    }
}

// The straightforward rules: find the MAC row by a linear search, append, stable-sort by IP.
class ReferenceList {
public:
    void Add(uint32_t ip, uint8_t mac, const std::string& name) {
        const auto same =
            std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& r) { return r.mac == mac; });
        if (same != m_rows.end()) m_rows.erase(same);
        m_rows.push_back({ip, mac, name});
        m_column = CDeviceTable::kColumnIp;
        m_ascending = 0;
        Sort(CDeviceTable::kColumnIp);
    }
    void Sort(int column) {
        m_ascending = column == m_column ? (m_ascending == 0 ? 1 : 0) : 1;
        m_column = column;
        const int sign = m_ascending ? 1 : -1;
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
            if (column == CDeviceTable::kColumnIp)
                return sign * ((a.ip > b.ip) - (a.ip < b.ip)) < 0;
            return sign * a.name.compare(b.name) < 0;
        });
    }
    std::vector<std::string> Macs() const {
        std::vector<std::string> macs;
        for (const Row& r : m_rows) {
            char text[18];
            std::snprintf(text, sizeof text, "02:00:00:00:00:%02X", unsigned{r.mac});
            macs.push_back(text);
        }
        return macs;
    }

private:
    struct Row {
        uint32_t ip;
        uint8_t mac;
        std::string name;
    };
    std::vector<Row> m_rows;
    int m_column = CDeviceTable::kColumnIp;
    int m_ascending = 1;
};

TEST(DeviceTable, ManyRepliesGiveTheSameRowsAsTheStraightforwardRules) {
    std::mt19937 random(20261215);
    CDeviceTable table;
    table.SetupColumns();
    ReferenceList reference;
    for (int step = 0; step < 10000; ++step) {
        // Few distinct addresses and MACs, so equal keys and replacements are common.
        const auto ip = static_cast<uint32_t>(0x0A000000u + random() % 64);
        const auto mac = static_cast<uint8_t>(random() % 200);
        const std::string name(1, static_cast<char>('a' + random() % 5));
        table.AddDevice(Device(ip, mac, name));
        reference.Add(ip, mac, name);
        if (step % 997 == 0) {
            const int column = step % 2 ? CDeviceTable::kColumnDhcpName : CDeviceTable::kColumnIp;
            table.SortByColumn(column);
            reference.Sort(column);
        }
    }
    EXPECT_EQ(Column(table, CDeviceTable::kColumnMac), reference.Macs());
}

}  // namespace
