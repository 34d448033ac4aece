// The plan of kandrel-cli assign without a network: the CSV plan reader, consecutive addresses
// and where they must stop, and the check of a whole plan against a scan's list.
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <memory>

#include "cli/configure/assign_csv_reader.h"
#include "discovery/assign/assign_plan.h"
#include "discovery/model/device_table.h"
#include "platform/address_text.h"
#include "platform/socket_api.h"
#include "tests/support/reply_builder.h"

namespace {

// Lets the tests write addresses as dotted text. A mistyped literal is reported with its text by
// the EXPECT, which does not stop the test, so later failures in the same test may only follow
// from it.
uint32_t Ip(const char* text) {
    uint32_t address = 0;
    EXPECT_TRUE(platform::ParseIPv4(text, &address)) << text;
    return address;
}

// One planned device as a line: "MAC ip netmask gateway".
std::string Describe(const CAssignPlan::Entry& entry) {
    auto dotted = [](uint32_t address) { return CDeviceInfo::FormatAddress(address); };
    // A gateway of 0 means that the device has none and is shown as "-", so an expected line tells
    // it apart from a real address at a glance.
    return entry.macText + " " + dotted(entry.ip) + " " + dotted(entry.netmask) + " " +
           (entry.gateway == 0 ? "-" : dotted(entry.gateway));
}

// Keeps the order of the plan's entries, so comparing with an expected list checks the order as
// well as the content. An empty plan gives an empty list, which is what the tables below expect of
// a refused input.
std::vector<std::string> Describe(const CAssignPlan& plan) {
    std::vector<std::string> lines;
    for (const auto& entry : plan.Entries()) lines.push_back(Describe(entry));
    return lines;
}

// Lists a device as if it had answered a scan from `ip`. Devices made here differ only in the last
// MAC byte and the address, so a difference in how the plan treats them comes from those two. The
// MAC prefix 02:00:00:00:00 is the one the plans below use, which lets a test match a planned
// device with a listed one by its last byte.
void AddDevice(CDeviceTable& table, uint8_t last, const char* ip) {
    const auto buffer = ReplyBuilder().Mac({0x02, 0, 0, 0, 0, last}).Buffer();
    table.AddDevice(std::make_unique<CDeviceInfo>(Ip(ip), buffer.data(), buffer.size()));
}

TEST(AssignCsvReaderTest, ReadsPlansAndNamesTheFirstBadLine) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> plan;  // empty: refused
        // Compared word for word, and empty for an accepted text: a successful parse must leave no
        // message behind.
        std::string error;
    };
    const std::string header = "mac,ip,netmask,gateway\n";
    const Row rows[] = {
        {"two devices, file order kept",
         header + "02:00:00:00:00:02,10.0.0.5,255.255.255.0,10.0.0.1\n"
                  "02-00-00-00-00-01,10.0.0.6,255.255.255.0,10.0.0.1\n",
         {"02:00:00:00:00:02 10.0.0.5 255.255.255.0 10.0.0.1",
          "02:00:00:00:00:01 10.0.0.6 255.255.255.0 10.0.0.1"},
         ""},
        {"empty gateway means none",
         header + "02:00:00:00:00:0a,10.0.0.5,255.0.0.0,\n",
         {"02:00:00:00:00:0A 10.0.0.5 255.0.0.0 -"},
         ""},
        {"CR LF, blanks, blank lines, byte order mark and header in capitals",
         "\xEF\xBB\xBFMAC, IP ,Netmask,Gateway\r\n\r\n 02:00:00:00:00:01 , 10.0.0.5,"
         "255.0.0.0 , 10.0.0.1\r\n\r\n",
         {"02:00:00:00:00:01 10.0.0.5 255.0.0.0 10.0.0.1"},
         ""},
        {"no last line end",
         header + "02:00:00:00:00:01,10.0.0.5,255.0.0.0,10.0.0.1",
         {"02:00:00:00:00:01 10.0.0.5 255.0.0.0 10.0.0.1"},
         ""},
        {"no header",
         "02:00:00:00:00:01,10.0.0.5,255.0.0.0,10.0.0.1\n",
         {},
         "line 1: the first line must be a header naming mac, ip and netmask"},
        {"header without netmask",
         "mac,ip,gateway\n02:00:00:00:00:01,10.0.0.5,10.0.0.1\n",
         {},
         "line 1: the first line must be a header naming mac, ip and netmask"},
        {"columns in another order, no gateway column",
         "netmask,ip,mac\n255.0.0.0,10.0.0.5,02:00:00:00:00:01\n",
         {"02:00:00:00:00:01 10.0.0.5 255.0.0.0 -"},
         ""},
        {"the scan's own CSV: quoted fields, other columns ignored",
         "mac,ip,unconfigured,dhcp_name,netmask,gateway,version,time,status,status_code,"
         "interface,in_subnet,ip_conflict\r\n"
         "02:00:00:00:00:01,10.0.0.7,false,\"hall, \"\"west\"\"\",255.255.255.0,,V1,,OK,0,lo,"
         "true,false\r\n"
         "\"02:00:00:00:00:02\",10.0.0.8,true,\"two\r\nlines\",255.255.255.0,10.0.0.1,,,OK,0,,"
         "true,false\r\n",
         {"02:00:00:00:00:01 10.0.0.7 255.255.255.0 -",
          "02:00:00:00:00:02 10.0.0.8 255.255.255.0 10.0.0.1"},
         ""},
        {"a quote left open",
         header + "02:00:00:00:00:01,10.0.0.5,\"255.0.0.0,\n",
         {},
         "line 2: a quoted field is not closed"},
        {"text after a closing quote",
         header + "02:00:00:00:00:01,\"10.0.0.5\"x,255.0.0.0,\n",
         {},
         "line 2: text after a closing quote"},
        {"empty netmask",
         header + "02:00:00:00:00:01,10.0.0.5,,\n",
         {},
         "line 2: the netmask is empty"},
        {"header only", header, {}, "holds no device"},
        {"empty file", "", {}, "holds no device"},
        {"three fields after a blank line",
         header + "02:00:00:00:00:01,10.0.0.5,255.0.0.0,\n\n02:00:00:00:00:02,10.0.0.6,255.0.0.0\n",
         {},
         "line 4: has 3 fields, the header has 4"},
        {"five fields",
         header + "02:00:00:00:00:01,10.0.0.5,255.0.0.0,10.0.0.1,x\n",
         {},
         "line 2: has 5 fields, the header has 4"},
        {"bad MAC",
         header + "02:00:00:00:00,10.0.0.5,255.0.0.0,\n",
         {},
         "line 2: '02:00:00:00:00' is not a MAC address"},
        {"bad address",
         header + "02:00:00:00:00:01,10.0.5,255.0.0.0,\n",
         {},
         "line 2: ip '10.0.5' is not a dotted IPv4 address"},
        {"empty address",
         header + "02:00:00:00:00:01,,255.0.0.0,\n",
         {},
         "line 2: the ip is empty"},
        {"bad netmask",
         header + "02:00:00:00:00:01,10.0.0.5,255.0.0.0.0,\n",
         {},
         "line 2: netmask '255.0.0.0.0' is not a dotted IPv4 address"},
        {"bad gateway",
         header + "02:00:00:00:00:01,10.0.0.5,255.0.0.0,gw\n",
         {},
         "line 2: gateway 'gw' is not a dotted IPv4 address"},
        {"quoted fields",
         header + "\"02:00:00:00:00:01\",\"10.0.0.5\",255.0.0.0,\"\"\n",
         {"02:00:00:00:00:01 10.0.0.5 255.0.0.0 -"},
         ""},
        {"a MAC twice",
         header + "02:00:00:00:00:01,10.0.0.5,255.0.0.0,\n02:00:00:00:00:01,10.0.0.6,255.0.0.0,\n",
         {},
         "line 3: the MAC 02:00:00:00:00:01 is on an earlier row too"},
        {"JSON of the scan: records in order, null gateway means none",
         "[{\"mac\": \"02:00:00:00:00:02\", \"ip\": \"10.0.0.9\", \"unconfigured\": false, "
         "\"netmask\": \"255.0.0.0\", \"gateway\": null, \"status_code\": 0},\n"
         " {\"mac\": \"02:00:00:00:00:01\", \"ip\": \"10.0.0.8\", \"netmask\": \"255.0.0.0\", "
         "\"gateway\": \"10.0.0.1\"}]\n",
         {"02:00:00:00:00:02 10.0.0.9 255.0.0.0 -",
          "02:00:00:00:00:01 10.0.0.8 255.0.0.0 10.0.0.1"},
         ""},
        {"JSON record without netmask",
         "[{\"mac\": \"02:00:00:00:00:02\", \"ip\": \"10.0.0.9\", \"netmask\": null}]",
         {},
         "record 1: the netmask is empty"},
        {"JSON address that is not a text",
         "[{\"mac\": \"02:00:00:00:00:02\", \"ip\": 167772169, \"netmask\": \"255.0.0.0\"}]",
         {},
         "record 1: the ip is not a text"},
        {"JSON that is cut off", "[{\"mac\": ", {}, "is not a JSON array of device records"},
        {"JSON that is an object", " {\"mac\": 1}", {}, "is not a JSON array of device records"},
        {"JSON array of numbers", "[1]", {}, "record 1: is not an object"},
        {"a bad field is shown shortened and escaped",
         header + "02:00:00:00:00:01,\x1b]0;x\x07" + std::string(100, 'A') + ",255.0.0.0,\n",
         {},
         "line 2: ip '\\x1B]0;x\\x07" + std::string(34, 'A') + "...' is not a dotted IPv4 address"},
        {"a NUL inside a field",
         header + std::string("02:00:00:00:00:01,10.0.0.5\0junk,255.0.0.0,\n", 43),
         {},
         "line 2: a field holds a NUL character"},
        {"an over-long line",
         header + "02:00:00:00:00:01,10.0.0.5,255.0.0.0," + std::string(1000, ' ') + "\n",
         {},
         "line 2: longer than 1024 characters"},
    };
    // Three rows above depend on counted lengths. The escaped field has 6 characters before its
    // 100 letters, and the message keeps 40 characters counted before escaping, hence 34 letters
    // and the dots. The NUL row passes the length 43 because a string built from the bare literal
    // would end at the NUL. The over-long row has 37 characters before its 1000 blanks, so 1037
    // against the limit of 1024.
    for (const Row& row : rows) {
        // A new plan and error for each row, so that nothing an earlier row left can satisfy or
        // spoil the checks.
        CAssignPlan plan;
        std::string error;
        // An empty expected plan can stand for a refusal because a text without devices is itself
        // refused ("holds no device"), so no accepted row has an empty plan.
        EXPECT_EQ(CAssignCsvReader::Parse(row.text, &plan, &error), !row.plan.empty()) << row.name;
        EXPECT_EQ(error, row.error) << row.name;
        EXPECT_EQ(Describe(plan), row.plan) << row.name;  // nothing of a refused file is kept
    }
}

// ReadFile puts the path in front of the parser's message, and gives one common message when the
// contents cannot be read at all. The checks share `plan` and `error`, so each failure must
// replace the text of the one before it.
TEST(AssignCsvReaderTest, FileErrorsNameTheFile) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("kandrel-assign-plan-" +
                      std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "plan.csv").string();
    // The temporary stream closes at the end of this statement, so the text is on file before
    // ReadFile opens it.
    std::ofstream(path) << "mac,ip,netmask,gateway\nnot a line\n";
    CAssignPlan plan;
    std::string error;
    EXPECT_FALSE(CAssignCsvReader::ReadFile(path, &plan, &error));
    EXPECT_EQ(error, path + " line 2: has 1 field, the header has 4");
    EXPECT_FALSE(CAssignCsvReader::ReadFile((dir / "missing.csv").string(), &plan, &error));
    EXPECT_EQ(error, "cannot read " + (dir / "missing.csv").string());
    // Some systems let a folder be opened and fail only when it is read; either way the message
    // must be the same as for a missing file.
    EXPECT_FALSE(CAssignCsvReader::ReadFile(dir.string(), &plan, &error));
    EXPECT_EQ(error, "cannot read " + dir.string());
    // Reached even when a check above has failed, since EXPECT carries on, so the folder is not
    // left behind.
    std::filesystem::remove_all(dir);
    // An endless input is read only as far as the bound.
    EXPECT_FALSE(CAssignCsvReader::ReadFile("/dev/zero", &plan, &error));
    // The bound is 16 MiB, 16 * 1024 * 1024 bytes. Without it this read would never come to an
    // end.
    EXPECT_EQ(error, "/dev/zero is larger than 16777216 bytes");
}

// A plan of 100,000 devices, the last one a repeat of the first, against a list that uses one
// planned address: each reason is found once and names its device.
TEST(AssignPlanTest, LargePlansAreCheckedWhole) {
    std::string text = "mac,ip,netmask,gateway\n";
    char line[80];
    // Spreads the bits of n over three octets, so every MAC and every address is different. The
    // last one, n = 99999 or 0x1869F, becomes 02:00:00:01:86:9F with 10.1.134.159.
    for (uint32_t n = 0; n < 100000; ++n) {
        std::snprintf(line, sizeof line, "02:00:00:%02X:%02X:%02X,10.%u.%u.%u,255.0.0.0,\n",
                      (n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF, (n >> 16) & 0xFF,
                      (n >> 8) & 0xFF, (n & 0xFF) + 0);
        text += line;
    }
    CAssignPlan plan;
    std::string error;
    // Stops the test on failure, because the count below and the repeated parse mean nothing
    // without a good base text.
    ASSERT_TRUE(CAssignCsvReader::Parse(text, &plan, &error)) << error;
    ASSERT_EQ(plan.Entries().size(), 100000u);
    EXPECT_FALSE(
        CAssignCsvReader::Parse(text + "02:00:00:00:00:00,10.9.9.9,255.0.0.0,\n", &plan, &error));
    EXPECT_EQ(error, "line 100002: the MAC 02:00:00:00:00:00 is on an earlier row too");
}

TEST(AssignPlanTest, ConsecutiveAddressesStayInsideTheSubnet) {
    struct Row {
        const char* name;
        std::vector<std::string> macs;
        const char* firstIp;
        const char* netmask;
        std::vector<std::string> plan;  // empty: refused
        std::string error;
    };
    // Deliberately not in MAC order: the first row would fail if the addresses were handed out by
    // sorted MAC.
    const std::vector<std::string> three = {"02:00:00:00:00:03", "02:00:00:00:00:01",
                                            "02:00:00:00:00:02"};
    const Row rows[] = {
        {"in the order given",
         three,
         "10.0.0.252",
         "255.255.255.0",
         {"02:00:00:00:00:03 10.0.0.252 255.255.255.0 10.0.0.1",
          "02:00:00:00:00:01 10.0.0.253 255.255.255.0 10.0.0.1",
          "02:00:00:00:00:02 10.0.0.254 255.255.255.0 10.0.0.1"},
         ""},
        {"the last would be the broadcast address",
         three,
         "10.0.0.253",
         "255.255.255.0",
         {},
         "consecutive addresses from 10.0.0.253 for 3 devices run past the subnet "
         "10.0.0.0/255.255.255.0 (its broadcast "
         "address is 10.0.0.255)"},
        {"the first is the broadcast address",
         {"02:00:00:00:00:01"},
         "10.0.0.255",
         "255.255.255.0",
         {},
         "consecutive addresses from 10.0.0.255 for 1 device run past the subnet "
         "10.0.0.0/255.255.255.0 (its broadcast "
         "address is 10.0.0.255)"},
        {"across the top of the address space",
         {"02:00:00:00:00:01", "02:00:00:00:00:02"},
         "255.255.255.254",
         "0.0.0.0",
         {},
         "consecutive addresses from 255.255.255.254 for 2 devices run past the subnet "
         "0.0.0.0/0.0.0.0 (its broadcast "
         "address is 255.255.255.255)"},
        {"both addresses of a /31",
         {"02:00:00:00:00:01", "02:00:00:00:00:02"},
         "10.0.0.2",
         "255.255.255.254",
         {"02:00:00:00:00:01 10.0.0.2 255.255.255.254 10.0.0.1",
          "02:00:00:00:00:02 10.0.0.3 255.255.255.254 10.0.0.1"},
         ""},
        {"a MAC twice",
         {"02:00:00:00:00:01", "02-00-00-00-00-01"},
         "10.0.0.2",
         "255.0.0.0",
         {},
         "02:00:00:00:00:01 is named more than once"},
        {"not a MAC",
         {"02:00:00:00:00:01", "cam-7"},
         "10.0.0.2",
         "255.0.0.0",
         {},
         "'cam-7' is not a MAC address"},
    };
    for (const Row& row : rows) {
        CAssignPlan plan;
        std::string error;
        EXPECT_EQ(CAssignPlan::Consecutive(row.macs, Ip(row.firstIp), Ip(row.netmask),
                                           Ip("10.0.0.1"), &plan, &error),
                  !row.plan.empty())
            << row.name;
        EXPECT_EQ(error, row.error) << row.name;
        EXPECT_EQ(Describe(plan), row.plan) << row.name;  // nothing of a refused list is kept
    }
}

// Reasons follows the order of the plan and can give several lines for one device: first the
// gateway, then a clash with the list, then a clash inside the plan. A device that keeps its own
// address gets no line, and of two devices planned for one address only the later is named. The
// third device is not in the list at all, which is not a reason here.
TEST(AssignPlanTest, ReasonsNameTheirDeviceAndCatchClashesInsideThePlan) {
    CDeviceTable listed;
    AddDevice(listed, 1, "10.0.0.5");
    AddDevice(listed, 2, "10.0.0.6");
    AddDevice(listed, 9, "10.0.0.9");
    CAssignPlan plan;
    const uint32_t mask = Ip("255.255.255.0");
    const uint8_t first[6] = {0x02, 0, 0, 0, 0, 1};
    const uint8_t second[6] = {0x02, 0, 0, 0, 0, 2};
    const uint8_t third[6] = {0x02, 0, 0, 0, 0, 3};
    ASSERT_TRUE(plan.Add(first, Ip("10.0.0.5"), mask, Ip("10.0.0.1")));  // its own address
    // Gateway 0 means none, so the subnet check has nothing to object to and only the address
    // clash is reported.
    ASSERT_TRUE(plan.Add(second, Ip("10.0.0.9"), mask, 0));              // another device's
    ASSERT_TRUE(plan.Add(third, Ip("10.0.0.5"), mask, Ip("10.0.1.1")));  // planned twice
    // The MAC alone decides: a second entry for a device is refused even though its address is
    // free.
    EXPECT_FALSE(plan.Add(first, Ip("10.0.0.7"), mask, 0));
    EXPECT_EQ(plan.Reasons(listed),
              (std::vector<std::string>{
                  "02:00:00:00:00:02: the address 10.0.0.9 is used by another listed device",
                  "02:00:00:00:00:03: the gateway 10.0.1.1 lies outside the subnet "
                  "10.0.0.0/255.255.255.0",
                  "02:00:00:00:00:03: the address 10.0.0.5 is used by another listed device",
                  "02:00:00:00:00:03: the address 10.0.0.5 is planned for 02:00:00:00:00:01 "
                  "too"}));
}

TEST(AssignPlanTest, UnconfiguredDevicesInMacOrder) {
    CDeviceTable listed;
    AddDevice(listed, 0x0B, "127.0.0.1");
    AddDevice(listed, 0x02, "10.0.0.6");
    AddDevice(listed, 0x0A, "127.0.0.1");
    AddDevice(listed, 0x03, "0.0.0.0");
    AddDevice(listed, 0x04, "127.0.0.2");
    EXPECT_EQ(
        CAssignPlan::UnconfiguredMacs(listed),
        (std::vector<std::string>{"02:00:00:00:00:03", "02:00:00:00:00:0A", "02:00:00:00:00:0B"}));
}

}  // namespace
