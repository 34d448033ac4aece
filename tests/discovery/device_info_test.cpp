/*
 * Checks how a device record decodes a reply, from raw bytes to the numbers and texts that a front
 * end reads. ReplyBuilder lays out the bytes, Make turns them into a record together with the
 * sender's address and the received length, and the getters are compared with expected values. The
 * cases lean on the edges: missing fields, fields without a NUL, numbers that wrap, and stale
 * bytes after the datagram. Two helpers change state of the whole process, the message box hook
 * and the TZ variable, and each must put the old value back before another test runs.
 */
#include "discovery/model/device_info.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "tests/support/process_environment.h"
#include "tests/support/reply_builder.h"

namespace {

// The most significant byte comes first: C0 is 192, A8 is 168, 01 is 1 and 14 is 20.
constexpr uint32_t kIp192_168_1_20 = 0xC0A80114;

// The record's address comes from the sender argument and not from the reply bytes. The length
// handed over is the builder's Size, so a truncated reply is presented with its shortened length.
CDeviceInfo Make(const ReplyBuilder& reply, uint32_t sender = kIp192_168_1_20) {
    const std::vector<uint8_t> buffer = reply.Buffer();
    return CDeviceInfo(sender, buffer.data(), reply.Size());
}

// Records the message boxes shown while it lives.
class MessageBoxRecorder {
public:
    // The hook captures this, so the recorder must stay at one address while it is installed. It
    // is set in the body, when both vectors already exist and can take a box at once.
    MessageBoxRecorder() {
        m_previous = platform::CMessageBox::SetHook(
            [this](const std::string& text, platform::MessageIcon icon) {
                texts.push_back(text);
                icons.push_back(icon);
            });
    }
    // The destructor body runs before the members are destroyed, so the hook is gone before its
    // vectors are. Recorders that overlap must end in reverse order, or an outdated hook would be
    // put back.
    ~MessageBoxRecorder() { platform::CMessageBox::SetHook(m_previous); }
    std::vector<std::string> texts;
    std::vector<platform::MessageIcon> icons;

private:
    platform::CMessageBox::Hook m_previous;
};

// Four bytes hold just the tag. The address is still known because it comes from the sender; a
// zero netmask, gateway or time gives an empty text, while a missing status reads as 0 and
// therefore as "OK".
TEST(DeviceInfo, TagOnlyReplyReadsEveryMissingFieldAsZero) {
    const CDeviceInfo d = Make(ReplyBuilder().Truncate(4));
    EXPECT_EQ(d.GetMacText(), "00:00:00:00:00:00");
    EXPECT_EQ(d.GetIpText(), "192.168.1.20");
    EXPECT_EQ(d.GetNetmaskText(), "");
    EXPECT_EQ(d.GetGatewayText(), "");
    EXPECT_EQ(d.GetVersion(), "");
    EXPECT_EQ(d.GetDhcpName(), "");
    EXPECT_EQ(d.GetTime(), 0u);
    EXPECT_EQ(d.GetTimeText(), "");
    EXPECT_EQ(d.GetStatusText(), "OK");
}

TEST(DeviceInfo, ReadsEveryFieldOfAFullReply) {
    const CDeviceInfo d = Make(ReplyBuilder()
                                   .Mac({0x02, 0x00, 0x00, 0x00, 0x00, 0xAB})
                                   .Version("V2.31 build 7")
                                   .Status("2")
                                   .Netmask(0xFFFFFF00)
                                   .Gateway(0xC0A80101)
                                   .DhcpName("CAM#")
                                   .Time("60#"));
    uint8_t mac[6] = {};
    d.GetMac(mac);
    EXPECT_EQ(mac[5], 0xAB);
    // A null target must be tolerated; the test would crash here if the record wrote through it.
    d.GetMac(nullptr);
    EXPECT_EQ(d.GetMacText(), "02:00:00:00:00:AB");
    EXPECT_EQ(d.GetIp(), kIp192_168_1_20);
    EXPECT_EQ(d.GetNetmask(), 0xFFFFFF00u);
    EXPECT_EQ(d.GetNetmaskText(), "255.255.255.0");
    EXPECT_EQ(d.GetGatewayText(), "192.168.1.1");
    EXPECT_EQ(d.GetVersion(), "V2.31 build 7");
    EXPECT_EQ(d.GetStatus(), 2);
    EXPECT_EQ(d.GetDhcpName(), "CAM");
    EXPECT_EQ(d.GetTime(), 60u);
    // The field holds seconds since 1 January 1970, so 60 is one minute past midnight.
    EXPECT_EQ(d.GetTimeText(), "01.01.1970 00:01:00");
}

struct TextFieldCase {
    const char* name;
    std::string field;
    std::string expected;
};

class DhcpNameField : public testing::TestWithParam<TextFieldCase> {};

// A single hash is removed, and only from the end, so "CAM##" keeps its first one and becomes
// "CAM#".
TEST_P(DhcpNameField, KeepsTextUpToNulAndDropsOneTrailingHash) {
    EXPECT_EQ(Make(ReplyBuilder().DhcpName(GetParam().field)).GetDhcpName(), GetParam().expected);
}

// Twenty characters fill the field and leave no room for a NUL, so the reader must stop by length.
// When the twentieth is a hash it still counts as trailing, and nineteen letters remain.
INSTANTIATE_TEST_SUITE_P(Cases, DhcpNameField,
                         testing::Values(TextFieldCase{"hash", "CAM#", "CAM"},
                                         TextFieldCase{"twoHashes", "CAM##", "CAM#"},
                                         TextFieldCase{"noHash", "CAM", "CAM"},
                                         TextFieldCase{"loneHash", "#", ""},
                                         TextFieldCase{"twentyLettersNoNul", "ABCDEFGHIJKLMNOPQRST",
                                                       "ABCDEFGHIJKLMNOPQRST"},
                                         TextFieldCase{"twentyWithHashLast", "ABCDEFGHIJKLMNOPQRS#",
                                                       "ABCDEFGHIJKLMNOPQRS"},
                                         TextFieldCase{"empty", "", ""}),
                         [](const auto& p) { return std::string(p.param.name); });

struct TimeCase {
    const char* name;
    std::string field;
    uint32_t expected;
};

class TimeField : public testing::TestWithParam<TimeCase> {};

// As with scanf's %u, leading blanks are skipped, digits are taken up to the first other
// character, and a field without leading digits gives 0. The value 2147483648 would not fit a
// signed 32-bit integer, so the result has to stay unsigned.
TEST_P(TimeField, ConvertsLikeUnsignedScan) {
    EXPECT_EQ(Make(ReplyBuilder().Time(GetParam().field)).GetTime(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeField,
                         testing::Values(TimeCase{"withHash", "60#", 60},
                                         TimeCase{"loneHash", "#", 0}, TimeCase{"empty", "", 0},
                                         TimeCase{"letterFirst", "A60", 0},
                                         TimeCase{"digitsThenLetters", "60xyz", 60},
                                         TimeCase{"leadingBlank", " 61", 61},
                                         TimeCase{"twelveDigitsNoNul", "000000000123", 123},
                                         TimeCase{"twoToThe31", "2147483648", 2147483648u}),
                         [](const auto& p) { return std::string(p.param.name); });

struct StatusCase {
    const char* name;
    std::string field;
    int32_t status;
    const char* text;
};

class StatusField : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusField, ReadsLikeAtoiAndNamesTheStatus) {
    // Installed before the record is made, so a box shown during construction would be caught as
    // well as one shown by a getter.
    MessageBoxRecorder boxes;
    const CDeviceInfo d = Make(ReplyBuilder().Status(GetParam().field));
    EXPECT_EQ(d.GetStatus(), GetParam().status);
    EXPECT_EQ(d.GetStatusText(), GetParam().text);
    EXPECT_EQ(d.IsWrongPassword(), GetParam().status == 101);
    EXPECT_TRUE(boxes.texts.empty()) << "the record shows nothing itself";
}

// The wrapping cases in numbers: 4294967397 - 4294967296 is 101, and -4294967195 + 4294967296 is
// 101 too. Where long has 64 bits, an overlong positive number stops at 0x7FFFFFFFFFFFFFFF, whose
// low half is all ones and reads as -1; the negative limit has a low half of zero and so reads as
// "OK".
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusField,
    testing::Values(
        StatusCase{"zero", "0", 0, "OK"}, StatusCase{"two", "2", 2, "OK"},
        StatusCase{"one", "1", 1, "Unknown Status"},
        StatusCase{"minusOne", "-1", -1, "Unknown Status"},
        StatusCase{"hundred", "100", 100, "Unknown Status"},
        StatusCase{"wrongPassword", "101", 101, "Wrong Password"},
        StatusCase{"blankThenDigits", "  101abc", 101, "Wrong Password"},
        StatusCase{"letterFirst", "x101", 0, "OK"}, StatusCase{"empty", "", 0, "OK"},
        // Beyond 32 bits: strtol's value with its low 32 bits kept, as glibc's atoi.
        StatusCase{"wrapsToWrongPassword", "4294967397", 101, "Wrong Password"},
        StatusCase{"negativeWrapsToWrongPassword", "-4294967195", 101, "Wrong Password"},
        StatusCase{"twoToThe32", "4294967296", 0, "OK"},
        StatusCase{"twoToThe31", "2147483648", INT32_MIN, "Unknown Status"},
        StatusCase{"beyondLongStopsAtLongMax", "99999999999999999999", -1, "Unknown Status"},
        StatusCase{"belowLongStopsAtLongMin", "-99999999999999999999", 0, "OK"}),
    [](const auto& p) { return std::string(p.param.name); });

// The record is a value: asking for its texts shows no box; the front end decides that.
TEST(DeviceInfo, WrongPasswordIsAQueryAndShowsNoBox) {
    MessageBoxRecorder boxes;
    const CDeviceInfo d = Make(ReplyBuilder().Status("101"));
    EXPECT_EQ(d.GetStatusText(), "Wrong Password");
    // Asked a second time to show that the answer does not depend on an earlier call.
    EXPECT_EQ(d.GetStatusText(), "Wrong Password");
    EXPECT_TRUE(d.IsWrongPassword());
    EXPECT_TRUE(boxes.texts.empty());
}

// Runs the body under a time zone far from UTC, with daylight saving, and restores the old one.
class ForeignTimeZone : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // Remembers whether TZ existed at all, because an unset variable and an empty one are
        // different states to restore.
        m_hadTz = old != nullptr;
        // The text is copied now, since the pointer from getenv may become invalid once the
        // variable is changed.
        if (m_hadTz) m_oldTz = old;
        // In the POSIX form the sign is reversed: -5:30 means five and a half hours ahead of UTC.
        // Summer time is six and a half hours ahead, from the last Sunday in March to the last
        // Sunday in October.
        SetProcessVariable("TZ", "XYZ-5:30ABC-6:30,M3.5.0,M10.5.0");
        // Makes the C library take over the changed variable; without it, a conversion might still
        // use the zone read earlier.
        tzset();
    }
    void TearDown() override {
        if (m_hadTz) {
            SetProcessVariable("TZ", m_oldTz.c_str());
        } else {
            UnsetProcessVariable("TZ");
        }
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

// A conversion to local time would show here: 60 would read 05:31:00 and the July case 06:30:00.
// The three values cover both standard and summer time.
TEST_F(ForeignTimeZone, TimeTextStaysUniversalTime) {
    struct Case {
        const char* field;
        const char* text;
    } cases[] = {{"60", "01.01.1970 00:01:00"},
                 {"1000000000", "09.09.2001 01:46:40"},
                 {"1277942400", "01.07.2010 00:00:00"}};  // inside the zone's summer time
    for (const Case& c : cases) {
        EXPECT_EQ(Make(ReplyBuilder().Time(c.field)).GetTimeText(), c.text) << c.field;
    }
}

// Zero counts as no time and gives an empty text. The last value shown is 2147483647, the largest
// signed 32-bit number; one more second, though GetTime still returns it, has no text.
TEST(DeviceInfo, TimeTextIsUniversalTimeAndEmptyFromTwoToThe31) {
    struct Case {
        const char* field;
        const char* text;
    } cases[] = {{"0", ""},
                 {"60", "01.01.1970 00:01:00"},
                 {"1000000000", "09.09.2001 01:46:40"},
                 {"2147483647", "19.01.2038 03:14:07"},
                 {"2147483648", ""},
                 {"4294967295", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(Make(ReplyBuilder().Time(c.field)).GetTimeText(), c.text) << c.field;
    }
}

// The record's rules that every front end asks: the list's "<UNCONFIGURED>", the window's
// loopback rule (127.0.0.1 only) and the kind of device that takes transfers.
TEST(DeviceInfo, RulesOfTheRecord) {
    struct Row {
        const char* name;
        uint32_t ip;
        uint8_t fourthMacByte;
        bool unconfigured;
        bool atLoopback;
        bool takesTransfers;
    };
    const Row rows[] = {
        {"loopback", 0x7F000001u, 0x04, true, true, true},
        {"zero address", 0, 0x04, true, false, true},
        {"other loopback address", 0x7F000002u, 0x00, false, false, false},
        {"configured", kIp192_168_1_20, 0x00, false, false, false},
        {"configured transfer kind", kIp192_168_1_20, 0x04, false, false, true},
        {"neighbouring kind", kIp192_168_1_20, 0x05, false, false, false},
    };
    for (const Row& row : rows) {
        const CDeviceInfo d =
            Make(ReplyBuilder().Mac({0x02, 0x00, 0x00, row.fourthMacByte, 0x00, 0x01}), row.ip);
        EXPECT_EQ(d.IsUnconfigured(), row.unconfigured) << row.name;
        // The flag and the text must agree, so a front end may test either one.
        EXPECT_EQ(d.GetIpText() == "<UNCONFIGURED>", row.unconfigured) << row.name;
        EXPECT_EQ(d.IsAtLoopback(), row.atLoopback) << row.name;
        EXPECT_EQ(d.TakesTransfers(), row.takesTransfers) << row.name;
    }
    EXPECT_EQ(CDeviceInfo::StatusWord(kStatusWrongPassword), "Wrong Password");
}

TEST(DeviceInfo, AddressTexts) {
    struct Case {
        uint32_t sender;
        const char* ipText;
    } cases[] = {{0x7F000001, "<UNCONFIGURED>"},
                 {0, "<UNCONFIGURED>"},
                 {kIp192_168_1_20, "192.168.1.20"},
                 {0x7F000002, "127.0.0.2"},
                 {0xFFFFFFFF, "255.255.255.255"}};
    for (const Case& c : cases) {
        const CDeviceInfo d = Make(ReplyBuilder(), c.sender);
        EXPECT_EQ(d.GetIpText(), c.ipText);
        EXPECT_EQ(d.GetIp(), c.sender);
    }
    EXPECT_EQ(CDeviceInfo::FormatAddress(0xC0A80114), "192.168.1.20");
    EXPECT_EQ(CDeviceInfo::FormatAddress(0xFFFFFF00), "255.255.255.0");
    EXPECT_EQ(CDeviceInfo::FormatAddress(0x0A000001), "10.0.0.1");
    // FormatAddress knows nothing of the placeholder: zero gives an empty string here, whereas
    // GetIpText turns it into "<UNCONFIGURED>".
    EXPECT_EQ(CDeviceInfo::FormatAddress(0), "");
}

TEST(DeviceInfo, VersionEndsAtTheEndOfAFullBufferWithoutNul) {
    // A 1024-byte reply with no NUL from offset 14 on: the version must stop at the buffer's end.
    std::vector<uint8_t> buffer(REPLY_BUFFER_SIZE, 'v');
    std::memcpy(buffer.data(), "MAC:", 4);
    const CDeviceInfo d(kIp192_168_1_20, buffer.data(), buffer.size());
    // The version starts at offset 14, so 1024 - 14 leaves 1010 letters. The name below stops at
    // its own 20 bytes, and the letters in the time and status fields convert to 0.
    EXPECT_EQ(d.GetVersion(), std::string(REPLY_BUFFER_SIZE - 14, 'v'));
    EXPECT_EQ(d.GetDhcpName(), std::string(20, 'v'));
    EXPECT_EQ(d.GetTime(), 0u);
    EXPECT_EQ(d.GetStatus(), 0);
}

TEST(DeviceInfo, NothingBeyondTheReceivedLengthIsRead) {
    // The buffer holds stale bytes past the datagram; only the received bytes count.
    std::vector<uint8_t> buffer(REPLY_BUFFER_SIZE, '7');
    std::memcpy(buffer.data(), "MAC:", 4);
    // Of the 20 received bytes, 14 come before the version, which leaves six sevens. The stale
    // filler is a digit on purpose: had the status or time been read from it, the result would not
    // be 0.
    const CDeviceInfo d(kIp192_168_1_20, buffer.data(), 20);
    EXPECT_EQ(d.GetVersion(), "777777");
    EXPECT_EQ(d.GetStatus(), 0);
    EXPECT_EQ(d.GetNetmask(), 0u);
    EXPECT_EQ(d.GetTime(), 0u);
}

TEST(DeviceInfo, VersionFieldRunsOnIntoFollowingBytesUntilNul) {
    // A version that fills its 124 bytes without NUL runs on into the status field.
    ReplyBuilder reply;
    reply.Version(std::string(124, 'a')).Status("5");
    // The version then has 125 characters, its own 124 and the "5", and ends at the NUL after the
    // status digit. The status is still read from its own place, so the overlap does not disturb
    // it.
    const CDeviceInfo d = Make(reply);
    EXPECT_EQ(d.GetVersion(), std::string(124, 'a') + "5");
    EXPECT_EQ(d.GetStatus(), 5);
}

TEST(DeviceInfo, CopiesAreIndependentRecords) {
    // Held on the heap so that it can be destroyed before the copy is read; a copy sharing storage
    // with it would then point at freed memory.
    auto original = std::make_unique<CDeviceInfo>(
        Make(ReplyBuilder().Mac({1, 2, 3, 4, 5, 6}).Version("x").DhcpName("cam")));
    const CDeviceInfo copy = *original;
    // Overwriting and then destroying the original leaves the copy as it was made.
    *original = Make(ReplyBuilder().Mac({9, 9, 9, 9, 9, 9}).Version("y"), 0x0A000001);
    EXPECT_EQ(original->GetVersion(), "y");
    original.reset();
    EXPECT_EQ(copy.GetMacText(), "01:02:03:04:05:06");
    EXPECT_EQ(copy.GetVersion(), "x");
    EXPECT_EQ(copy.GetDhcpName(), "cam");
    EXPECT_EQ(copy.GetIp(), kIp192_168_1_20);
}

}  // namespace
