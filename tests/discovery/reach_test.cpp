// What a scan reaches beyond one broadcast: address ranges and their limits, the reach a configure
// scan takes, the lost-reply estimate over rounds, and where each listed device answered.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "discovery/model/device_table.h"
#include "discovery/scan/address_range.h"
#include "discovery/scan/lost_reply_tally.h"
#include "discovery/scan/scan_reach.h"

namespace {

// Builds a device from a minimal reply: the tag in bytes 0 to 3, then six MAC bytes of which only
// the last is set. The number n is thus the device's identity, and two calls with the same n
// describe the same device even when the address differs. It has to fit one byte.
std::unique_ptr<CDeviceInfo> Device(int n, uint32_t ip) {
    uint8_t reply[REPLY_BUFFER_SIZE] = {};
    std::memcpy(reply, "MAC:", 4);
    reply[9] = static_cast<uint8_t>(n);  // the last MAC byte
    return std::make_unique<CDeviceInfo>(ip, reply, sizeof reply);
}

TEST(AddressRangeTest, ParsesPrefixesAndSpans) {
    struct Case {
        const char* name;
        const char* text;
        bool valid;
        uint32_t first;
        uint32_t last;
    };
    // Addresses are written as numbers with the first part in the top byte, so 0xC6121401 is
    // 198.18.20.1. Prefixes drop their first and last address except for /31 and /32, which would
    // have nothing left; spans keep both ends as typed.
    const Case cases[] = {
        {"a /24 leaves out network and broadcast", "198.18.20.0/24", true, 0xC6121401u,
         0xC61214FEu},
        {"host bits are ignored", "198.18.20.77/24", true, 0xC6121401u, 0xC61214FEu},
        {"a /16", "127.1.0.0/16", true, 0x7F010001u, 0x7F01FFFEu},
        {"a /31 keeps both", "10.0.0.4/31", true, 0x0A000004u, 0x0A000005u},
        {"a /32 is one address", "10.0.0.9/32", true, 0x0A000009u, 0x0A000009u},
        {"a span", "10.0.0.250-10.0.1.5", true, 0x0A0000FAu, 0x0A000105u},
        {"a span of one", "10.0.0.7-10.0.0.7", true, 0x0A000007u, 0x0A000007u},
        {"a span backwards", "10.0.0.8-10.0.0.7", false, 0, 0},
        {"a prefix over 32", "10.0.0.0/33", false, 0, 0},
        {"no prefix", "10.0.0.0/", false, 0, 0},
        {"a bare address", "10.0.0.1", false, 0, 0},
        {"a bad address", "10.0.0.256/24", false, 0, 0},
        {"a bad span end", "10.0.0.1-10.0.0", false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const Case& c : cases) {
        CAddressRange range;
        std::string error;
        EXPECT_EQ(CAddressRange::Parse(c.text, &range, &error), c.valid) << c.name;
        // A refused text must come with a message, and the range is not looked at after that.
        if (!c.valid) {
            EXPECT_FALSE(error.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(range.First(), c.first) << c.name;
        EXPECT_EQ(range.Last(), c.last) << c.name;
        EXPECT_EQ(range.Count(), uint64_t{c.last} - c.first + 1) << c.name;
    }
}

TEST(ScanReachTest, RangesHoldAtMost65536AddressesInAll) {
    struct Case {
        const char* name;
        std::vector<const char*> ranges;
        bool valid;
    };
    // The limit applies to the usable addresses of all ranges together. A /16 has 65534 and fits;
    // adding a /24 makes 65534 + 254 = 65788, which does not. Two /17 make 2 * 32766 = 65532 and
    // fit.
    const Case cases[] = {
        {"a /16", {"10.1.0.0/16"}, true},
        {"exactly the limit", {"10.0.0.0-10.0.255.255"}, true},
        {"one over the limit", {"10.0.0.0-10.1.0.0"}, false},
        {"a /15", {"10.0.0.0/15"}, false},
        {"two that add up to too many", {"10.1.0.0/16", "10.2.0.0/24", "10.3.0.0/30"}, false},
        {"two that fit", {"10.1.0.0/17", "10.2.0.0/17"}, true},
    };
    for (const Case& c : cases) {
        CScanReach reach;
        std::string error;
        bool ok = true;
        // Stops at the first refusal, so the message shown belongs to the range that broke the
        // limit.
        for (const char* text : c.ranges) ok = ok && reach.AddRange(text, &error);
        EXPECT_EQ(ok, c.valid) << c.name << ": " << error;
        // Holds for the refused cases too: a range that does not fit must leave the reach within
        // its limit.
        EXPECT_LE(reach.AddressCount(), CScanReach::kMaxAddresses) << c.name;
    }
}

TEST(ScanReachTest, Rates) {
    struct Case {
        const char* text;
        bool valid;
        int rate;
    };
    // The valid rates run from 1 to 1000000, both included, and the whole text must be a number,
    // so "12k" is refused and not read as 12.
    const Case cases[] = {{"1", true, 1},    {"20000", true, 20000}, {"1000000", true, 1000000},
                          {"0", false, 0},   {"1000001", false, 0},  {"-5", false, 0},
                          {"12k", false, 0}, {"", false, 0}};
    for (const Case& c : cases) {
        int rate = -1;
        EXPECT_EQ(CScanReach::ParseRate(c.text, &rate), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(rate, c.rate) << c.text;
        }
    }
}

TEST(ScanReachTest, AConfigureScanGoesOutOfItsDevicesInterfaceOnceAndSweepsNoRange) {
    const CScanReach saved = CScanReach::Current();
    CScanReach reach;
    reach.interfaces = {"eth0", "eth1"};
    std::string error;
    ASSERT_TRUE(reach.AddRange("10.0.0.0/24", &error));
    CScanReach::SetCurrent(reach);
    // This choice is kept apart from the current reach and is good for one configure scan. The
    // three calls below depend on their order: a plain scan must not use it up, the first
    // configure scan takes it, and the second finds it gone.
    CScanReach::SetConfigureInterface("eth1");

    const CScanReach plain = CScanReach::TakeForScan(false);  // leaves the choice waiting
    EXPECT_EQ(plain.interfaces, (std::vector<std::string>{"eth0", "eth1"}));
    EXPECT_EQ(plain.ranges.size(), 1u);
    const CScanReach configure = CScanReach::TakeForScan(true);
    EXPECT_EQ(configure.interfaces, std::vector<std::string>{"eth1"});
    // The chosen interface replaces the configured ones and the ranges are dropped for that scan,
    // although the current reach still holds the /24.
    EXPECT_TRUE(configure.ranges.empty());
    const CScanReach next = CScanReach::TakeForScan(true);  // the choice was used up
    EXPECT_EQ(next.interfaces, (std::vector<std::string>{"eth0", "eth1"}));
    CScanReach::SetCurrent(saved);
}

TEST(LostReplyTallyTest, EstimatesTheRepliesStillMissingAfterTheRounds) {
    // Each round: the devices listed in it (by number) and the socket's drop count after it.
    struct Round {
        std::vector<int> devices;
        uint32_t dropCountAfter;
    };
    struct Case {
        const char* name;
        std::vector<Round> rounds;
        std::vector<bool> another;  // EndRound's answer after each round
        uint32_t lost;
    };
    // The drop count is cumulative, so a round's own drops are the difference from the round
    // before. In "some recovered" the first round loses 3 and device 3 turns up later, which
    // leaves 2. In "nothing recovered" the rounds drop 5, 3 and 4, and the smallest, 3, is the
    // estimate.
    const Case cases[] = {
        {"nothing lost: one round", {{{1, 2, 3}, 0}}, {false}, 0},
        {"all recovered in the second round", {{{1, 2}, 2}, {{1, 2, 3, 4}, 2}}, {true, false}, 0},
        {"some recovered, drops go on",
         {{{1, 2}, 3}, {{1, 3}, 5}, {{1, 2}, 7}},
         {true, true, false},
         2},
        {"nothing recovered: the fewest drops of a round bound it",
         {{{1}, 5}, {{1}, 8}, {{1}, 12}},
         {true, true, false},
         3},
        {"replies of known devices lost later do not count",
         {{{1, 2, 3}, 1}, {{1, 4}, 3}},
         {true, true},
         0},
    };
    for (const Case& c : cases) {
        CLostReplyTally tally;
        for (size_t r = 0; r < c.rounds.size(); ++r) {
            for (int n : c.rounds[r].devices) tally.NoteDevice(*Device(n, 0x0A000000u + n));
            // Another round is wanted while the latest one dropped replies, even if the estimate
            // is already 0 as in the last case. After the third round the answer is no, although
            // drops went on.
            EXPECT_EQ(tally.EndRound(c.rounds[r].dropCountAfter), c.another[r])
                << c.name << " round " << r + 1;
        }
        EXPECT_EQ(tally.Rounds(), static_cast<int>(c.rounds.size())) << c.name;
        EXPECT_EQ(tally.Lost(), c.lost) << c.name;
    }
}

TEST(DeviceTableOriginTest, KeepsWhereEachDeviceAnsweredAndMarksSharedAddresses) {
    CDeviceTable table;
    table.AddDevice(Device(1, 0xC6120114u), DeviceOrigin{"veth1", 7, true});
    table.AddDevice(Device(2, 0xC612010Au), DeviceOrigin{"veth1", 7, true});
    table.AddDevice(Device(3, 0xC6120114u), DeviceOrigin{"veth2", 8, false});
    table.AddDevice(Device(4, 0));  // no address and no origin
    ASSERT_EQ(table.RowCount(), 4);
    // Rows in IP order: device 4 (0), device 2 (.10), devices 1 and 3 (.20).
    EXPECT_EQ(table.Origin(0).interfaceName, "");
    // A device added without an origin counts as inside the subnet, so a missing origin does not
    // make it look misplaced.
    EXPECT_TRUE(table.Origin(0).inSubnet);
    EXPECT_FALSE(table.HasIpConflict(0));  // no address is no conflict
    EXPECT_EQ(table.Origin(1).interfaceName, "veth1");
    EXPECT_FALSE(table.HasIpConflict(1));
    EXPECT_TRUE(table.HasIpConflict(2));
    EXPECT_TRUE(table.HasIpConflict(3));
    EXPECT_EQ(table.Origin(3).interfaceName, "veth2");
    EXPECT_FALSE(table.Origin(3).inSubnet);

    // Device 3 answers again with a new address: the conflict is gone for both.
    table.AddDevice(Device(3, 0xC6120132u), DeviceOrigin{"veth2", 8, true});
    ASSERT_EQ(table.RowCount(), 4);
    for (int row = 0; row < 4; ++row) EXPECT_FALSE(table.HasIpConflict(row)) << row;
    EXPECT_TRUE(table.Origin(3).inSubnet);

    table.Clear();
    // Uses the address that was shared before Clear, so an address count left over from the old
    // rows would show up as a conflict.
    table.AddDevice(Device(5, 0xC6120114u));
    EXPECT_FALSE(table.HasIpConflict(0));  // the cleared rows are forgotten
    EXPECT_FALSE(table.HasIpConflict(7));  // a row out of range
}

}  // namespace
