// The Assign Addresses dialog's rules: which devices the checklist offers and ticks, and the
// rows of the plan with each one's settings verdict, made from the plan and its checks.
#include <gtest/gtest.h>

#include "discovery/model/settings_check.h"
#include "gui/shared/assign_checklist.h"
#include "gui/shared/assign_plan_rows.h"
#include "platform/address_text.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// Lists one device whose address is the caller's and whose MAC and name both come from the small
// number: 3 gives 02:00:00:00:00:03 and "cam3". std::to_string sees the uint8_t as an int, so the
// name ends in digits and not in a raw character.
void Add(CDeviceTable& table, uint8_t mac, uint32_t ip) {
    TestDevice device;
    device.mac = Mac(mac);
    device.ip = ip;
    device.dhcpName = "cam" + std::to_string(mac);
    table.AddDevice(device.Make());
}

struct TickCase {
    const char* name;
    uint32_t ip;
    bool ticked;
};

// Empty on purpose: it only carries the TickCase parameter that TEST_P needs.
class StartsTickedTest : public ::testing::TestWithParam<TickCase> {};

// The address alone varies. The MAC, version and name keep TestDevice's defaults, so a changed
// result can only come from the address rule.
TEST_P(StartsTickedTest, OnlyDevicesListedAsUnconfigured) {
    TestDevice device;
    device.ip = GetParam().ip;
    EXPECT_EQ(CAssignChecklist::StartsTicked(*device.Make()), GetParam().ticked);
}

INSTANTIATE_TEST_SUITE_P(Addresses, StartsTickedTest,
                         ::testing::Values(TickCase{"loopback_one", Ip(127, 0, 0, 1), true},
                                           TickCase{"zero", 0, true},
                                           TickCase{"loopback_two", Ip(127, 0, 0, 2), false},
                                           TickCase{"lan", Ip(192, 168, 1, 20), false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(AssignChecklistTest, RowsComeInMacOrderWithTheUnconfiguredTicked) {
    CDeviceTable listed;
    Add(listed, 3, Ip(127, 0, 0, 1));
    Add(listed, 1, Ip(10, 0, 0, 5));
    Add(listed, 2, 0);
    const std::vector<AssignChecklistRow> rows = CAssignChecklist::Rows(listed);
    // ASSERT rather than EXPECT, because the lines below index the rows and must not run on a
    // shorter vector.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].mac, "02:00:00:00:00:01");
    EXPECT_EQ(rows[0].address, "10.0.0.5");
    EXPECT_EQ(rows[0].name, "cam1");
    EXPECT_FALSE(rows[0].ticked);
    EXPECT_EQ(rows[1].mac, "02:00:00:00:00:02");
    EXPECT_EQ(rows[1].address, "<UNCONFIGURED>");
    EXPECT_TRUE(rows[1].ticked);
    EXPECT_EQ(rows[2].mac, "02:00:00:00:00:03");
    EXPECT_TRUE(rows[2].ticked);
    // The same devices, in the same order, as `kandrel-cli assign --unconfigured` plans.
    EXPECT_EQ(CAssignChecklist::TickedMacs(rows), CAssignPlan::UnconfiguredMacs(listed));
}

// The result depends on the ticks as they stand at the call, not on the addresses: these rows have
// none. The order of the rows is kept, and no rows give an empty list.
TEST(AssignChecklistTest, TickedMacsFollowTheTicks) {
    std::vector<AssignChecklistRow> rows = {
        {.mac = "A", .ticked = false}, {.mac = "B", .ticked = true}, {.mac = "C", .ticked = true}};
    EXPECT_EQ(CAssignChecklist::TickedMacs(rows), (std::vector<std::string>{"B", "C"}));
    rows[1].ticked = false;
    EXPECT_EQ(CAssignChecklist::TickedMacs(rows), std::vector<std::string>{"C"});
    EXPECT_TRUE(CAssignChecklist::TickedMacs({}).empty());
}

// One configured device and two that share 127.0.0.1. The tests also plan for MACs ending in 04
// and 09, which are deliberately absent from this table.
class AssignPlanRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Add(m_listed, 1, Ip(192, 168, 1, 10));  // configured: its address is taken
        Add(m_listed, 2, Ip(127, 0, 0, 1));
        Add(m_listed, 3, Ip(127, 0, 0, 1));
    }
    CDeviceTable m_listed;
};

TEST_F(AssignPlanRowsTest, EachRowHasItsSettingsAndTheVerdictOfTheCheck) {
    CAssignPlan plan;
    std::string error;
    ASSERT_TRUE(CAssignPlan::Consecutive(
        {"02:00:00:00:00:02", "02:00:00:00:00:03", "02:00:00:00:00:04"}, Ip(192, 168, 1, 10),
        Ip(255, 255, 255, 0), Ip(192, 168, 1, 1), &plan, &error))
        << error;
    const std::vector<AssignPlanRow> rows = CAssignPlanRows::Rows(plan, m_listed);
    ASSERT_EQ(rows.size(), 3u);
    // The first address is the configured device's: the check says so, and nothing else.
    const std::vector<std::string> clash = CheckNetSettings(
        Ip(192, 168, 1, 10), Ip(255, 255, 255, 0), Ip(192, 168, 1, 1), {Ip(192, 168, 1, 10)});
    // Exactly one reason is required, since the row's verdict is compared with clash[0] as a whole
    // and a second reason would be joined to it.
    ASSERT_EQ(clash.size(), 1u);
    EXPECT_EQ(rows[0].mac, "02:00:00:00:00:02");
    EXPECT_EQ(rows[0].currentIp, "127.0.0.1");
    EXPECT_EQ(rows[0].newIp, "192.168.1.10");
    EXPECT_EQ(rows[0].netmask, "255.255.255.0");
    EXPECT_EQ(rows[0].gateway, "192.168.1.1");
    EXPECT_EQ(rows[0].verdict, clash[0]);
    EXPECT_FALSE(rows[0].sound);
    EXPECT_EQ(rows[1].newIp, "192.168.1.11");
    EXPECT_EQ(rows[1].verdict, CAssignPlanRows::kSound);
    EXPECT_TRUE(rows[1].sound);
    // Planned, but not in the list.
    EXPECT_EQ(rows[2].currentIp, "not found");
    // An unlisted device still gets its address and a sound verdict: the verdict judges the
    // settings, and only the current address tells that the device was not found.
    EXPECT_EQ(rows[2].newIp, "192.168.1.12");
    EXPECT_TRUE(rows[2].sound);
    // The rows say what the command line's check says, one device at a time.
    EXPECT_EQ(plan.Reasons(m_listed),
              std::vector<std::string>{"02:00:00:00:00:02: " + rows[0].verdict});
}

TEST_F(AssignPlanRowsTest, SeveralReasonsAndATwicePlannedAddressShareTheRow) {
    CAssignPlan plan;
    // Add takes the six raw MAC bytes, unlike Consecutive, which takes text. These are the
    // fixture's devices 02 and 03.
    const uint8_t first[6] = {0x02, 0, 0, 0, 0, 2};
    const uint8_t second[6] = {0x02, 0, 0, 0, 0, 3};
    ASSERT_TRUE(plan.Add(first, Ip(10, 0, 0, 7), Ip(255, 255, 255, 0), 0));
    // A gateway outside its subnet, at the address planned for the first device.
    ASSERT_TRUE(plan.Add(second, Ip(10, 0, 0, 7), Ip(255, 255, 255, 0), Ip(10, 0, 1, 1)));
    const std::vector<AssignPlanRow> rows = CAssignPlanRows::Rows(plan, m_listed);
    ASSERT_EQ(rows.size(), 2u);
    // The first of the two stays sound: a twice planned address counts against the later row only.
    EXPECT_EQ(rows[0].verdict, CAssignPlanRows::kSound);
    EXPECT_EQ(rows[1].gateway, "10.0.1.1");
    // The settings reasons come first and the duplicate comes last, joined by "; ". The list of
    // taken addresses is empty here because no listed device has 10.0.0.7.
    std::string expected;
    for (const std::string& reason :
         CheckNetSettings(Ip(10, 0, 0, 7), Ip(255, 255, 255, 0), Ip(10, 0, 1, 1), {}))
        expected += reason + "; ";
    expected += "the address 10.0.0.7 is planned for 02:00:00:00:00:02 too";
    EXPECT_EQ(rows[1].verdict, expected);
    EXPECT_FALSE(rows[1].sound);
}

// Rows 0 and 2 never set their sound flag, so this also relies on a default row counting as sound.
TEST_F(AssignPlanRowsTest, TheQuestionListsOnlyTheRowsWithReasons) {
    std::vector<AssignPlanRow> rows(3);
    rows[0].mac = "02:00:00:00:00:02";
    rows[1].mac = "02:00:00:00:00:03";
    rows[1].verdict = "the address 127.0.0.50 is a loopback address";
    rows[1].sound = false;
    rows[2].mac = "02:00:00:00:00:04";
    // With no row to complain about the question is empty, which tells the caller there is nothing
    // to ask.
    EXPECT_EQ(CAssignPlanRows::Question({rows[0], rows[2]}), "");
    const std::string question = CAssignPlanRows::Question(rows);
    // The count covers the rows with reasons, 1 of 3 here, and is worded in the singular.
    EXPECT_NE(question.find("of 1 device:\n\n02:00:00:00:00:03: the address 127.0.0.50 is a "
                            "loopback address\n"),
              std::string::npos)
        << question;
    EXPECT_EQ(question.find("02:00:00:00:00:02"), std::string::npos);
    EXPECT_EQ(question.find("02:00:00:00:00:04"), std::string::npos);
}

// The second MAC, ending in 09, is not in the fixture's table, so its result reads "not found"
// even before a run, yet it counts among the 2 devices.
TEST_F(AssignPlanRowsTest, SummaryCountsTheDevicesThatTookTheirSettings) {
    CAssignPlan plan;
    std::string error;
    ASSERT_TRUE(CAssignPlan::Consecutive({"02:00:00:00:00:02", "02:00:00:00:00:09"},
                                         Ip(10, 0, 0, 2), Ip(255, 255, 255, 0), 0, &plan, &error));
    const CAssignRun run(plan, m_listed);  // not run: nothing took its settings yet
    EXPECT_EQ(CAssignPlanRows::Summary(run), "0 of 2 devices took the new settings.");
    EXPECT_EQ(CAssignRun::ResultText(run.Devices()[1]), "not found");
}

}  // namespace
