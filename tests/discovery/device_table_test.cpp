/*
 * Feeds replies into the device table and checks the rows, the sort state and the results of each
 * add. An add replaces the row with the same MAC and leaves the list ascending by address, while a
 * click on a column sorts by it and flips the direction when it was already the sort column. The
 * first tests use a few chosen devices whose order can be followed by hand. The later ones use
 * many random replies and compare the table with a slower, simpler computation: a reference list,
 * a stable sort with CompareDevices, or an order worked out from the latest replies. Fixed seeds
 * make each run draw the same data.
 */
#include "discovery/model/device_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/message_box.h"
#include "tests/support/reply_builder.h"

namespace {

// Only the last MAC byte varies, so macLast decides which row a reply belongs to: the same value
// again means the same device, even with another address or name.
std::unique_ptr<CDeviceInfo> Device(uint32_t ip, uint8_t macLast, const std::string& name = "",
                                    const std::string& version = "", uint32_t netmask = 0) {
    ReplyBuilder reply;
    reply.Mac({0x02, 0, 0, 0, 0, macLast}).DhcpName(name).Version(version).Netmask(netmask);
    const std::vector<uint8_t> buffer = reply.Buffer();
    return std::make_unique<CDeviceInfo>(ip, buffer.data(), reply.Size());
}

// Reads the texts from the top row down, so comparing the result checks both the content and the
// order.
std::vector<std::string> Column(const CDeviceTable& table, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < table.RowCount(); ++row) texts.push_back(table.CellText(row, column));
    return texts;
}

using Texts = std::vector<std::string>;

// The first three addresses arrive in descending order and zero comes last, so each add has to go
// in front of the rows already there. The numbers follow the position and not the order of
// arrival.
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
    // By ascending address the names read c, b, a, the exact reverse of their alphabetical order,
    // so each change of column or direction is visible in the name column.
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
    // Numbers are tied to the position, so they still count upwards although the names are now
    // descending.
    EXPECT_EQ(Column(table, CDeviceTable::kColumnNumber), (Texts{"1.", "2.", "3."}));

    // An add always ends sorted ascending by IP, whatever the user chose before.
    table.AddDevice(Device(0x0A000000, 4, "d"));
    EXPECT_EQ(Column(table, name), (Texts{"d", "c", "b", "a"}));
    // The add also resets the sort state, so the next click on the address column would sort
    // descending.
    EXPECT_EQ(table.SortColumn(), ip);
    EXPECT_EQ(table.Ascending(), 1);
}

// Clicking the number column changes the sort state like any other column, but the first click
// leaves the rows as they were. After the second click only the direction and the numbering are
// checked, not the order of the devices.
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
    // Both argument orders give 1, and the descending result is -1. Such an answer is not a
    // consistent ordering, so a standard sort must not be given a predicate that tests this
    // column's result for being below zero.
    EXPECT_EQ(CDeviceTable::CompareDevices(a, b, CDeviceTable::kColumnNumber, 1), 1);
    EXPECT_EQ(CDeviceTable::CompareDevices(b, a, CDeviceTable::kColumnNumber, 1), 1);
    EXPECT_EQ(CDeviceTable::CompareDevices(a, b, CDeviceTable::kColumnNumber, 0), -1);
}

// The fields of one record for the comparison cases.
struct Fields {
    // The defaults are equal for every record, so two of them differ only in what a case sets.
    uint32_t ip = 0x0A000001;
    uint8_t mac = 1;
    std::string name;
    std::string version;
    uint32_t netmask = 0;
    uint32_t gateway = 0;
    std::string time;

    // Each setter returns a reference to the object it was called on. A chain started on a
    // temporary must therefore be copied within the same expression, as the rows of the comparison
    // table do.
    Fields& Ip(uint32_t v) {
        ip = v;
        return *this;
    }
    Fields& MacLast(uint8_t v) {
        mac = v;
        return *this;
    }
    Fields& Name(std::string v) {
        name = std::move(v);
        return *this;
    }
    Fields& Version(std::string v) {
        version = std::move(v);
        return *this;
    }
    Fields& Netmask(uint32_t v) {
        netmask = v;
        return *this;
    }
    Fields& Gateway(uint32_t v) {
        gateway = v;
        return *this;
    }
    Fields& Time(std::string v) {
        time = std::move(v);
        return *this;
    }

    std::unique_ptr<CDeviceInfo> Make() const {
        ReplyBuilder reply;
        reply.Mac({0x02, 0, 0, 0, 0, mac}).DhcpName(name).Version(version).Netmask(netmask);
        reply.Gateway(gateway).Time(time);
        const std::vector<uint8_t> buffer = reply.Buffer();
        return std::make_unique<CDeviceInfo>(ip, buffer.data(), reply.Size());
    }
};

TEST(DeviceTable, CompareDevicesByColumn) {
    using T = CDeviceTable;
    struct Case {
        const char* name;
        Fields first, second;
        int column;
        int expected;  // ascending: -1, 0 or 1
    };
    const Case cases[] = {
        {"upper case before lower", Fields().Name("CAM"), Fields().Name("cam"), T::kColumnDhcpName,
         -1},
        {"upper before lower, longer", Fields().Name("Zed"), Fields().Name("abc"),
         T::kColumnDhcpName, -1},
        {"empty name first", Fields().Name(""), Fields().Name("A"), T::kColumnDhcpName, -1},
        {"version upper before lower", Fields().Version("V1"), Fields().Version("v1"),
         T::kColumnVersion, -1},
        {"bytes unsigned", Fields().Version("\xE9"), Fields().Version("z"), T::kColumnVersion, 1},
        {"equal texts", Fields().Version("V2"), Fields().Version("V2"), T::kColumnVersion, 0},
        {"mac text", Fields().MacLast(0xAB), Fields().MacLast(0x1C), T::kColumnMac, 1},
        {"mac text lower", Fields().MacLast(0x01), Fields().MacLast(0x02), T::kColumnMac, -1},
        {"mac digit before letter", Fields().MacLast(0x9F), Fields().MacLast(0xA0), T::kColumnMac,
         -1},
        {"mac equal", Fields().MacLast(0x1C), Fields().MacLast(0x1C), T::kColumnMac, 0},
        {"ip unsigned", Fields().Ip(0xC8000001), Fields().Ip(0x0A000001), T::kColumnIp, 1},
        {"ip smaller", Fields().Ip(0x0A000001), Fields().Ip(0xC0A80001), T::kColumnIp, -1},
        {"ip equal", Fields().Ip(0x0A000001), Fields().Ip(0x0A000001), T::kColumnIp, 0},
        // "<UNCONFIGURED>" sorts by its value, not its text.
        {"unconfigured by value", Fields().Ip(0x7F000001), Fields().Ip(0), T::kColumnIp, 1},
        {"unconfigured below", Fields().Ip(0x7F000001), Fields().Ip(0xC0A80001), T::kColumnIp, -1},
        {"netmask", Fields().Netmask(0xFFFF0000), Fields().Netmask(0xFFFFFF00), T::kColumnNetmask,
         -1},
        {"gateway equal", Fields().Gateway(0x0A000001), Fields().Gateway(0x0A000001),
         T::kColumnGateway, 0},
        {"gateway larger", Fields().Gateway(0x0A000002), Fields().Gateway(0x0A000001),
         T::kColumnGateway, 1},
        {"time", Fields().Time("1765800000"), Fields().Time("1765900000"), T::kColumnTime, -1},
        {"number column constant", Fields().Ip(1), Fields().Ip(2), T::kColumnNumber, 1},
        {"number column constant too", Fields().Ip(2), Fields().Ip(1), T::kColumnNumber, 1},
    };
    for (const Case& c : cases) {
        const auto a = c.first.Make();
        const auto b = c.second.Make();
        const int up = T::CompareDevices(*a, *b, c.column, 1);
        const int down = T::CompareDevices(*a, *b, c.column, 0);
        // Reduced to its sign, because a case fixes only the direction and not the size of the
        // result.
        EXPECT_EQ((up > 0) - (up < 0), c.expected) << c.name;
        // The unreduced values are compared, so descending must be the exact negative; equal
        // records stay at 0 both ways.
        EXPECT_EQ(down, -up) << c.name;  // descending negates
    }
}

TEST(DeviceTable, ClearEmptiesAndKeepsSortState) {
    CDeviceTable table;
    table.AddDevice(Device(0x0A000001, 1));
    // Puts the table in a state that an add would not leave, so that what survives Clear can be
    // told from a reset.
    table.SortByColumn(CDeviceTable::kColumnMac);
    table.Clear();
    EXPECT_EQ(table.RowCount(), 0);
    EXPECT_EQ(table.SortColumn(), CDeviceTable::kColumnMac);
    table.SortByColumn(CDeviceTable::kColumnMac);  // on an empty list only the state changes
    // The column was already the sort column and ascending, so this click turns it to 0 even
    // without rows.
    EXPECT_EQ(table.Ascending(), 0);
    table.AddDevice(Device(0x0A000001, 1));  // the MAC is free again after Clear
    EXPECT_EQ(table.RowCount(), 1);
}

TEST(DeviceTable, StatusTextIsAskedOncePerAddAndNotShown) {
    std::vector<std::string> boxes;
    // The hook refers to a local vector, so it has to be replaced before the test ends; later
    // boxes would otherwise write to a dead object.
    auto previous = platform::CMessageBox::SetHook(
        [&](const std::string& text, platform::MessageIcon) { boxes.push_back(text); });
    ReplyBuilder reply;
    reply.Status("101");
    const std::vector<uint8_t> buffer = reply.Buffer();
    CDeviceTable table;
    const CDeviceTable::AddResult added =
        table.AddDevice(std::make_unique<CDeviceInfo>(0x0A000001, buffer.data(), reply.Size()));
    platform::CMessageBox::SetHook(previous);
    EXPECT_TRUE(added.warnWrongPassword);
    EXPECT_TRUE(boxes.empty()) << "the front end shows the box, not the table";
    // Goes through every column, since the status has none of its own and must not turn up in
    // another cell.
    for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
        EXPECT_NE(table.CellText(0, column), "Wrong Password");
    }
}

// The straightforward rules: find the MAC row by a linear search, append, stable-sort by IP.
class ReferenceList {
public:
    void Add(uint32_t ip, uint8_t mac, const std::string& name) {
        // At most one row can match, because each add removes the earlier row of its MAC before
        // appending the new one.
        const auto same =
            std::find_if(m_rows.begin(), m_rows.end(), [&](const Row& r) { return r.mac == mac; });
        if (same != m_rows.end()) m_rows.erase(same);
        m_rows.push_back({ip, mac, name});
        m_column = CDeviceTable::kColumnIp;
        // Set to 0 so that Sort, finding the same column as before, flips it to 1; an add
        // therefore ends ascending whatever was clicked earlier.
        m_ascending = 0;
        Sort(CDeviceTable::kColumnIp);
    }
    void Sort(int column) {
        // The direction is worked out before m_column is overwritten, because it depends on the
        // previous column. A click on another column starts ascending.
        m_ascending = column == m_column ? (m_ascending == 0 ? 1 : 0) : 1;
        m_column = column;
        const int sign = m_ascending ? 1 : -1;
        // Stability is part of the rule: rows that compare equal keep the order they had, which is
        // what the table has to reproduce.
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
            // Any column other than the address is treated as the name, so a further column needs
            // its own branch before it can be used here.
            if (column == CDeviceTable::kColumnIp)
                return sign * ((a.ip > b.ip) - (a.ip < b.ip)) < 0;
            return sign * a.name.compare(b.name) < 0;
        });
    }
    std::vector<std::string> Macs() const {
        std::vector<std::string> macs;
        for (const Row& r : m_rows) {
            // Seventeen characters and the closing NUL.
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
    // With 200 possible MACs the list soon fills and most adds replace a row; 64 addresses for up
    // to 200 rows make ties certain once it has filled.
    for (int step = 0; step < 10000; ++step) {
        // Few distinct addresses and MACs, so equal keys and replacements are common.
        const auto ip = static_cast<uint32_t>(0x0A000000u + random() % 64);
        const auto mac = static_cast<uint8_t>(random() % 200);
        const std::string name(1, static_cast<char>('a' + random() % 5));
        table.AddDevice(Device(ip, mac, name));
        reference.Add(ip, mac, name);
        // Sorts at steps 0, 997, 1994 and so on, by name when the step is odd and by address when
        // it is even. The next add sorts stably from the order left behind, so a click can still
        // influence how rows at one address are arranged afterwards.
        if (step % 997 == 0) {
            const int column = step % 2 ? CDeviceTable::kColumnDhcpName : CDeviceTable::kColumnIp;
            table.SortByColumn(column);
            reference.Sort(column);
        }
    }
    // Each MAC occurs once, so this column alone identifies the rows and their order.
    EXPECT_EQ(Column(table, CDeviceTable::kColumnMac), reference.Macs());
}

// Numeric columns sort by a key taken once per row; the order must be the one that sorting
// stably with CompareDevices gives, in both directions and with many equal keys.
TEST(DeviceTable, NumericColumnsSortAsCompareDevicesSays) {
    std::mt19937 engine(20261216);
    // The engine's result type may be wider than 32 bits, so the value is narrowed once here.
    auto random = [&engine] { return static_cast<uint32_t>(engine()); };
    CDeviceTable table;
    table.SetupColumns();
    // The last two MAC bytes hold i, which keeps all 400 devices apart, while the random second
    // byte stops the MAC order from following the order of arrival. The other fields take only
    // four to seven values each, so most comparisons within them meet many ties.
    for (int i = 0; i < 400; ++i) {
        ReplyBuilder reply;
        reply
            .Mac({0x02, static_cast<uint8_t>(random() % 3), 0, 0, static_cast<uint8_t>(i >> 8),
                  static_cast<uint8_t>(i)})
            .Netmask(0xFFFF0000u | (random() % 4))
            .Gateway(0x0A000000u + random() % 5)
            .Time(std::to_string(1700000000 + random() % 6));
        const std::vector<uint8_t> buffer = reply.Buffer();
        table.AddDevice(
            std::make_unique<CDeviceInfo>(0x0A000000u + random() % 7, buffer.data(), reply.Size()));
    }
    using T = CDeviceTable;
    // A column named twice in a row is sorted ascending and then descending. The number column is
    // left out because its comparison gives no usable order.
    const int clicks[] = {T::kColumnMac,     T::kColumnMac,     T::kColumnNetmask,
                          T::kColumnGateway, T::kColumnGateway, T::kColumnTime,
                          T::kColumnTime,    T::kColumnIp,      T::kColumnIp,
                          T::kColumnNetmask, T::kColumnNetmask};
    for (int column : clicks) {
        std::vector<const CDeviceInfo*> expected;
        // Taken before the click, since a stable sort depends on the order it starts from.
        for (int row = 0; row < table.RowCount(); ++row) expected.push_back(table.Device(row));
        table.SortByColumn(column);
        // Read after the click, because the click itself decides the direction.
        const int ascending = table.Ascending();
        // The pointers were collected before the table was sorted and are followed here, so
        // sorting must move the rows without destroying or relocating the records.
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const CDeviceInfo* a, const CDeviceInfo* b) {
                             return T::CompareDevices(*a, *b, column, ascending) < 0;
                         });
        std::vector<const CDeviceInfo*> sorted;
        for (int row = 0; row < table.RowCount(); ++row) sorted.push_back(table.Device(row));
        // Compares the records themselves and not their texts, so two rows with equal keys in
        // swapped places would still be noticed.
        EXPECT_EQ(sorted, expected) << "column " << column << " ascending " << ascending;
    }
}

// Devices at one address keep the order of their latest reply: appending and then sorting
// stably by IP leaves every row of one address in the order the rows were appended.
TEST(DeviceTable, FiftyThousandDevicesAtOneAddressGiveTheSameRowsAsTheStraightforwardRules) {
    constexpr uint32_t kDevices = 50000;
    constexpr uint32_t kUnconfigured = 0x7F000001;  // 127.0.0.1, listed as "<UNCONFIGURED>"
    // Spreads the number over the last four MAC bytes, highest first, because one byte could tell
    // only 256 devices apart. For 50000, which is 0xC350, the MAC ends in 00:00:C3:50.
    const auto wide = [](uint32_t ip, uint32_t number) {
        ReplyBuilder reply;
        reply.Mac({0x02, 0, static_cast<uint8_t>(number >> 24), static_cast<uint8_t>(number >> 16),
                   static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)});
        const std::vector<uint8_t> buffer = reply.Buffer();
        return std::make_unique<CDeviceInfo>(ip, buffer.data(), reply.Size());
    };
    // Must write the bytes in the same order as the record above, or no expected row would match.
    const auto macText = [](uint32_t number) {
        char text[18];
        std::snprintf(text, sizeof text, "02:00:%02X:%02X:%02X:%02X", number >> 24,
                      (number >> 16) & 0xFF, (number >> 8) & 0xFF, number & 0xFF);
        return std::string(text);
    };

    // Every MAC once at one address, newest numbers first; then replies of listed devices again,
    // some of them from 0.0.0.0, which moves them in front.
    std::mt19937 random(16);
    std::vector<std::pair<uint32_t, uint32_t>> replies;  // (address, MAC number)
    // Counting down makes the order of arrival the opposite of the MAC order, so a table that
    // broke ties by MAC would fail.
    for (uint32_t n = kDevices; n > 0; --n) replies.emplace_back(kUnconfigured, n);
    for (int i = 0; i < 5000; ++i)
        replies.emplace_back(i % 3 == 0 ? 0u : kUnconfigured, 1 + random() % kDevices);

    CDeviceTable table;
    table.SetupColumns();
    // Indexed by MAC number, which starts at 1, so slot 0 stays unused.
    std::vector<std::tuple<uint32_t, size_t, uint32_t>> latest(kDevices + 1);  // (ip, step, MAC)
    for (size_t step = 0; step < replies.size(); ++step) {
        const auto [ip, number] = replies[step];
        table.AddDevice(wide(ip, number));
        // A later reply overwrites the entry, leaving the address and step of the last one, just
        // as the table keeps one row for each MAC.
        latest[number] = {ip, step, number};
    }
    // The rows by the straightforward rules: ascending address, then the order of the latest reply.
    latest.erase(latest.begin());
    // Tuples compare by address first and then by step. No two entries share a step, so the MAC
    // number never decides.
    std::sort(latest.begin(), latest.end());
    std::vector<std::string> expected;
    for (const auto& [ip, step, number] : latest) expected.push_back(macText(number));

    // Stops the test on a wrong count, because the loop below uses table rows as indexes into the
    // expected list.
    ASSERT_EQ(table.RowCount(), static_cast<int>(kDevices));
    // Compared by MAC, since both addresses are shown as the same text and the address column
    // could not reveal a wrong order.
    EXPECT_EQ(Column(table, CDeviceTable::kColumnMac), expected);
    // Each record is found at its row, by MAC text and by record.
    for (int row = 0; row < table.RowCount(); row += 997) {
        // Checks the way back from a device to its row, which has to stay right after all the
        // insertions and moves; a sample of rows from top to bottom is enough to expose shifted
        // positions.
        EXPECT_EQ(table.RowOfMac(expected[static_cast<size_t>(row)]), row);
        EXPECT_EQ(table.RowOf(table.Device(row)), row);
    }
    // This number is far above 50000, so no reply carried it, and an unknown MAC gives -1.
    EXPECT_EQ(table.RowOfMac("02:00:FF:FF:FF:FF"), -1);
}

}  // namespace
