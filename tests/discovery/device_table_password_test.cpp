// The "Wrong Password" warning of the device table: one warning for each MAC text between two
// Clears, however often that device answers (the table only says when; it shows no box itself);
// and the mark of a MAC that answered from several addresses, to which no password may go.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "discovery/model/device_table.h"
#include "platform/message_box.h"
#include "tests/support/reply_builder.h"

namespace {

// One reply, or a Clear when `clear` is set.
struct Step {
    uint8_t mac = 1;
    const char* status = "101";
    bool clear = false;
};

std::unique_ptr<CDeviceInfo> Reply(const Step& step, uint32_t ip) {
    ReplyBuilder reply;
    reply.Mac({0x02, 0, 0, 0, 0, step.mac}).Status(step.status);
    const std::vector<uint8_t> buffer = reply.Buffer();
    return std::make_unique<CDeviceInfo>(ip, buffer.data(), reply.Size());
}

Step Refused(uint8_t mac = 1) { return Step{mac, "101", false}; }
Step Accepted(uint8_t mac = 1) { return Step{mac, "0", false}; }
Step ClearList() { return Step{0, "", true}; }

std::vector<Step> Repeat(const Step& step, size_t times) { return std::vector<Step>(times, step); }

struct BoxCase {
    const char* name;
    std::vector<Step> steps;
    size_t boxes;
    size_t rows;
};

class DeviceTablePasswordBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(DeviceTablePasswordBox, OneWarningPerMacUntilTheNextClear) {
    const BoxCase& c = GetParam();
    size_t boxes = 0;
    auto previous =
        platform::CMessageBox::SetHook([&boxes](const std::string&, platform::MessageIcon) {
            ++boxes;
        });
    CDeviceTable table;
    table.SetupColumns();
    uint32_t ip = 0x0A000001;
    size_t warnings = 0;
    for (const Step& step : c.steps) {
        if (step.clear)
            table.Clear();
        else
            warnings += table.AddDevice(Reply(step, ip++)).warnWrongPassword ? 1 : 0;
    }
    platform::CMessageBox::SetHook(previous);
    EXPECT_EQ(warnings, c.boxes);
    EXPECT_EQ(boxes, 0u) << "the table shows no box itself";
    EXPECT_EQ(static_cast<size_t>(table.RowCount()), c.rows);
}

std::vector<Step> Concat(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceTablePasswordBox,
    ::testing::Values(
        BoxCase{"oneReply", {Refused()}, 1, 1},
        BoxCase{"twoHundredRepliesOfOneHost", Repeat(Refused(), 200), 1, 1},
        BoxCase{"twoHosts", Concat({Repeat(Refused(1), 3), Repeat(Refused(2), 3)}), 2, 2},
        BoxCase{"acceptedThenRefused", {Accepted(), Refused(), Refused()}, 1, 1},
        BoxCase{"acceptedRepliesShowNone", Repeat(Accepted(), 5), 0, 1},
        BoxCase{"againAfterClear",
                Concat({Repeat(Refused(), 3), {ClearList()}, Repeat(Refused(), 3)}), 2, 1}),
    [](const ::testing::TestParamInfo<BoxCase>& row) { return std::string(row.param.name); });

// A repeated refusal still records its status text; only the box is not shown again.
TEST(DeviceTablePasswordBoxRows, RepeatedRefusalKeepsTheRowsTexts) {
    auto previous =
        platform::CMessageBox::SetHook([](const std::string&, platform::MessageIcon) {});
    CDeviceTable table;
    table.AddDevice(Reply(Refused(), 0x0A000001));
    table.AddDevice(Reply(Refused(), 0x0A000002));
    platform::CMessageBox::SetHook(previous);
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.CellText(0, CDeviceTable::kColumnIp), "10.0.0.2");
    EXPECT_EQ(table.CellText(0, CDeviceTable::kColumnMac), "02:00:00:00:00:01");
}

// One MAC from two addresses is remembered until Clear, though its row shows only the last.
TEST(DeviceTablePasswordGuard, AMacFromSeveralAddressesIsMarkedUntilClear) {
    CDeviceTable table;
    table.AddDevice(Reply(Accepted(1), 0x0A000001));
    table.AddDevice(Reply(Accepted(1), 0x0A000001));  // the same device again
    table.AddDevice(Reply(Accepted(2), 0x0A000002));
    EXPECT_FALSE(table.AnsweredFromSeveralAddresses("02:00:00:00:00:01"));
    table.AddDevice(Reply(Accepted(1), 0x0A000009));  // an imitator elsewhere
    table.AddDevice(Reply(Accepted(1), 0x0A000001));  // and the first again
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_TRUE(table.AnsweredFromSeveralAddresses("02:00:00:00:00:01"));
    EXPECT_FALSE(table.AnsweredFromSeveralAddresses("02:00:00:00:00:02"));
    table.Clear();
    table.AddDevice(Reply(Accepted(1), 0x0A000009));
    EXPECT_FALSE(table.AnsweredFromSeveralAddresses("02:00:00:00:00:01"));
}

}  // namespace
