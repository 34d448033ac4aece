// What every front end reads from the device table instead of keeping its own copy: the column
// descriptors (heading, machine key, initial width) and the addresses of the other devices.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "discovery/model/device_table.h"
#include "tests/support/reply_builder.h"

namespace {

// The local buffer is gone once this returns, so a record used later must not depend on those
// bytes. Two calls with different last MAC bytes stand for two devices.
std::unique_ptr<CDeviceInfo> Device(uint32_t ip, uint8_t macLast) {
    ReplyBuilder reply;
    reply.Mac({0x02, 0, 0, 0, 0, macLast});
    const std::vector<uint8_t> buffer = reply.Buffer();
    return std::make_unique<CDeviceInfo>(ip, buffer.data(), reply.Size());
}

TEST(DeviceColumns, EveryColumnHasItsHeadingKeyAndWidth) {
    struct Row {
        int column;
        const char* heading;
        const char* key;
        int width;
    };
    const Row rows[] = {
        {CDeviceTable::kColumnNumber, "No.", "no", 30},
        {CDeviceTable::kColumnMac, "Mac Address", "mac", 60},
        {CDeviceTable::kColumnIp, "Ip Address", "ip", 60},
        {CDeviceTable::kColumnDhcpName, "Dhcp Name", "dhcp_name", 60},
        {CDeviceTable::kColumnNetmask, "NetMask", "netmask", 60},
        {CDeviceTable::kColumnGateway, "Gateway", "gateway", 60},
        {CDeviceTable::kColumnVersion, "Version", "version", 60},
        {CDeviceTable::kColumnTime, "Date/Time", "time", 60},
    };
    // Ties the rows to the enumeration: a column added to the table without a row here stops the
    // build instead of going untested.
    static_assert(sizeof rows / sizeof rows[0] == CDeviceTable::kColumnCount);
    for (const Row& row : rows) {
        EXPECT_STREQ(CDeviceTable::ColumnHeading(row.column), row.heading);
        EXPECT_STREQ(CDeviceTable::Describe(row.column).key, row.key);
        EXPECT_EQ(CDeviceTable::InitialWidth(row.column), row.width) << row.key;
        // Closes the round trip from column to key and back, so two columns sharing one key would
        // fail here for at least one of them.
        EXPECT_EQ(CDeviceTable::ColumnOfKey(row.key), row.column) << row.key;
    }
    // Headings are not accepted as keys, and an unknown or empty key gives -1, not a default
    // column.
    EXPECT_EQ(CDeviceTable::ColumnOfKey("Mac Address"), -1);
    EXPECT_EQ(CDeviceTable::ColumnOfKey(""), -1);
    // One past the last column and -1 are both out of range; each must give an empty string, which
    // callers can print without a null check.
    EXPECT_STREQ(CDeviceTable::ColumnHeading(CDeviceTable::kColumnCount), "");
    EXPECT_STREQ(CDeviceTable::ColumnHeading(-1), "");
}

TEST(DeviceColumns, OtherAddressesLeaveOutTheDeviceItself) {
    CDeviceTable table;
    table.AddDevice(Device(0xC0A80001, 1));  // 192.168.0.1
    table.AddDevice(Device(0xC0A80002, 2));
    table.AddDevice(Device(0xC0A80003, 3));
    // The MAC text ends in 02, the device at 0xC0A80002, so the first and third addresses remain,
    // in ascending order.
    std::vector<uint32_t> others = table.OtherAddresses("02:00:00:00:00:02");
    EXPECT_EQ(others, (std::vector<uint32_t>{0xC0A80001, 0xC0A80003}));
    // A device that is not listed has every listed address against it.
    EXPECT_EQ(table.OtherAddresses("02:00:00:00:00:09").size(), 3u);
    EXPECT_TRUE(CDeviceTable().OtherAddresses("02:00:00:00:00:01").empty());
}

}  // namespace
