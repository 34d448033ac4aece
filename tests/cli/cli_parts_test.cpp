// The pieces under the commands, without a network: option errors, device texts for a
// terminal, the password line, the DEVICE argument against a scan's replies, configure's exit
// status from its replies, and what a scan says beyond its list.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli_options.h"
#include "cli/configure/configure_command.h"
#include "cli/configure/password_reader.h"
#include "cli/console/list_printer.h"
#include "cli/console/terminal_text.h"
#include "cli/scan/list_view.h"
#include "cli/scan/scan_notes.h"
#include "discovery/model/device_table.h"
#include "discovery/model/device_target.h"
#include "discovery/model/reply_log.h"
#include "tests/support/reply_builder.h"

namespace {

// Feeds hand-made inputs to the parsing, printing and decision code under the commands and
// compares the results exactly. Device replies are built as byte buffers, wrapped in CDeviceInfo
// and put into a CDeviceTable, a CReplyLog or both, since resolving a device needs the two
// together. Several tests walk a table of rows in one loop, and the row's name goes into the
// failure text. Each test builds its own parsers, tables and streams, so no test depends on what
// another left behind.
TEST(CliOptionsTest, ErrorsNameTheRealProblem) {
    struct Row {
        std::vector<std::string> args;
        std::string error;
    };
    // In the first three rows the word after --format is itself an option, so it must not be
    // swallowed as the value: "--format --help" would otherwise ask for a format called "--help".
    // The fourth row shows that --port is known without being declared, as the complaint is about
    // its value and not about an unknown option.
    const Row rows[] = {
        {{"--format", "--broadcast", "127.255.255.255"}, "--format needs a value"},
        {{"--format", "--help"}, "--format needs a value"},
        {{"--format", "-h"}, "--format needs a value"},
        {{"--port", "--format", "csv"}, "--port needs a value"},
        {{"--format"}, "--format needs a value"},
        {{"--colour", "red"}, "unknown option '--colour'"},
    };
    for (const Row& row : rows) {
        // A fresh parser per row, so that nothing parsed from one row can influence the next.
        CCliOptions options({"--format"});
        std::string error;
        EXPECT_FALSE(options.Parse(row.args, &error)) << row.args.front();
        EXPECT_EQ(error, row.error);
    }
    // A value that merely starts with one dash is still a value.
    CCliOptions options({"--format"});
    std::string error;
    EXPECT_TRUE(options.Parse({"--format", "-x"}, &error)) << error;
    EXPECT_EQ(options.Value("--format").value_or(""), "-x");
}

// --sort takes the list's machine keys, from the one column descriptor; the row number is no key.
TEST(ListViewTest, SortColumnsAreTheDescriptorsKeys) {
    // Walking the columns by index covers a column added later. It also catches two columns with
    // the same key, because one of them would then parse to the other's index.
    for (int column = CDeviceTable::kColumnMac; column < CDeviceTable::kColumnCount; ++column) {
        int parsed = -1;
        EXPECT_TRUE(CListView::ParseColumn(CDeviceTable::Describe(column).key, &parsed));
        EXPECT_EQ(parsed, column);
    }
    // A refused name must leave the output alone, so the -1 has to survive both calls. "Mac
    // Address" is the heading of the printed table, not a key.
    int parsed = -1;
    EXPECT_FALSE(CListView::ParseColumn("no", &parsed));
    EXPECT_FALSE(CListView::ParseColumn("Mac Address", &parsed));
    EXPECT_EQ(parsed, -1);
    EXPECT_EQ(CListView::ColumnNames(), "mac, ip, dhcp_name, netmask, gateway, version, time");
}

TEST(TerminalTextTest, ControlsAndBrokenUtf8AreShownEscaped) {
    struct Row {
        const char* name;
        std::string text;
        std::string shown;
    };
    // U+009B introduces a control sequence just as ESC [ does, so its UTF-8 form C2 9B is escaped
    // although it is well-formed. "31m" is a literal of its own because a hex escape in C++ takes
    // all hex digits that follow, and \x9b31 would be one number. The last two rows are malformed
    // UTF-8: C0 AF spells '/' in two bytes where one is enough, and ED A0 80 would be the
    // surrogate U+D800.
    const Row rows[] = {
        {"plain", "cam-1 V2.0", "cam-1 V2.0"},
        {"escape sequence", "\x1b[2J\x1b]0;owned\x07", "\\x1B[2J\\x1B]0;owned\\x07"},
        {"line ends and tab", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
        {"delete", "a\x7f", "a\\x7F"},
        {"one-byte CSI",
         "a\x9b"
         "31m",
         "a\\x9B31m"},
        {"C1 CSI in UTF-8",
         "a\xc2\x9b"
         "31m",
         "a\\xC2\\x9B31m"},
        {"printable UTF-8", "K\xc3\xa4mera \xe2\x82\xac", "K\xc3\xa4mera \xe2\x82\xac"},
        {"lone continuation byte", "a\x80z", "a\\x80z"},
        {"cut sequence at the end", "a\xe2\x82", "a\\xE2\\x82"},
        {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
        {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CTerminalText::Safe(row.text), row.shown) << row.name;
    }
}

// A device's name reaches the terminal escaped in the table, while CSV keeps its bytes and
// JSON carries them as escapes that read back to the same bytes.
TEST(ListPrinterTest, ControlTextIsEscapedInTheTableOnly) {
    const std::string name = "cam\x1b[2J";
    CDeviceTable table;
    uint8_t reply[REPLY_BUFFER_SIZE] = {};
    std::memcpy(reply, "MAC:", 4);
    // The list shows the text at offset 178 as dhcp_name. No terminator is copied: the zeroed
    // buffer ends the name.
    std::memcpy(reply + 178, name.data(), name.size());
    table.AddDevice(std::make_unique<CDeviceInfo>(0x0A000001u, reply, sizeof reply));
    std::ostringstream shown;
    std::ostringstream csv;
    std::ostringstream json;
    CListPrinter::Print(table, CListPrinter::Format::Table, shown);
    CListPrinter::Print(table, CListPrinter::Format::Csv, csv);
    CListPrinter::Print(table, CListPrinter::Format::Json, json);
    EXPECT_EQ(shown.str().find('\x1b'), std::string::npos) << shown.str();
    EXPECT_NE(shown.str().find("cam\\x1B[2J"), std::string::npos) << shown.str();
    // The commas on both sides show that the name stands unquoted: a control character alone is no
    // reason for CSV quotes.
    EXPECT_NE(csv.str().find("," + name + ","), std::string::npos) << csv.str();
    EXPECT_EQ(json.str().find('\x1b'), std::string::npos) << json.str();
    EXPECT_EQ(nlohmann::json::parse(json.str())[0]["dhcp_name"], name);
}

TEST(PasswordReaderTest, OneBoundedLine) {
    using Result = CPasswordReader::Result;
    const std::string longest(CPasswordReader::kMaxLine, 'p');
    struct Row {
        const char* name;
        std::string input;
        Result result;
        std::string password;
    };
    // The first newline ends the line, and so does the end of the input. A carriage return before
    // the newline is dropped, and an empty line is a valid, empty password. The bound counts the
    // characters without the line end: kMaxLine of them pass and one more is TooLong. The zeros
    // stand for an input that has no line end, where the bound is what stops the reading.
    const Row rows[] = {
        {"line", "secret\nrest", Result::Read, "secret"},
        {"carriage return", "secret\r\n", Result::Read, "secret"},
        {"no line end", "secret", Result::Read, "secret"},
        {"empty input", "", Result::Read, ""},
        {"empty line", "\n", Result::Read, ""},
        {"longest line", longest + "\n", Result::Read, longest},
        {"one too many", longest + "p\n", Result::TooLong, ""},
        {"endless zeros", std::string(3 * CPasswordReader::kMaxLine, '\0'), Result::TooLong, ""},
    };
    for (const Row& row : rows) {
        std::istringstream in(row.input);
        std::ostringstream prompt;
        // The old content shows that Read replaces the output even when it fails: a line that is
        // too long must give an empty password, not a part of it.
        std::string password = "left over";
        EXPECT_EQ(CPasswordReader::Read(in, false, prompt, &password), row.result) << row.name;
        EXPECT_EQ(password, row.password) << row.name;
        EXPECT_TRUE(prompt.str().empty()) << row.name;
    }
    std::istringstream broken("secret\n");
    // The buffer still holds a full line, but badbit makes reading fail. That has to differ from
    // an empty input, which counts as Read with an empty password.
    broken.setstate(std::ios::badbit);
    std::ostringstream prompt;
    std::string password;
    EXPECT_EQ(CPasswordReader::Read(broken, false, prompt, &password), Result::Unreadable);
}

// A reply record of `mac` (last byte) from `ip`, with a status text.
std::unique_ptr<CDeviceInfo> Reply(uint8_t mac, uint32_t ip, const char* status = "0") {
    // A first byte of 2 marks a locally administered MAC, outside the ranges given to
    // manufacturers. A mac of 1 gives 02:00:00:00:00:01.
    const std::vector<uint8_t> bytes =
        ReplyBuilder().Mac({2, 0, 0, 0, 0, mac}).Status(status).Buffer();
    return std::make_unique<CDeviceInfo>(ip, bytes.data(), bytes.size());
}

// One scan's results in the two forms that CDeviceTarget::Resolve takes: the index it finds points
// into the table, and the log holds the replies behind it.
struct Scan {
    CDeviceTable table;
    CReplyLog replies;
    void Add(uint8_t mac, uint32_t ip, const char* status = "0") {
        auto device = Reply(mac, ip, status);
        // The log comes first: std::move leaves `device` null, so dereferencing it after the next
        // line would be undefined.
        replies.Add(*device);
        table.AddDevice(std::move(device));
    }
};

TEST(DeviceTargetTest, ResolvesAgainstEveryReply) {
    using Match = CDeviceTarget::Match;
    struct Row {
        const char* name;
        std::vector<std::pair<uint8_t, uint32_t>> replies;  // MAC's last byte, address
        const char* device;
        Match match;
        std::vector<std::string> conflicts;
    };
    const Row rows[] = {
        {"MAC found", {{1, 0x0A000001}, {2, 0x0A000002}}, "02-00-00-00-00-02", Match::Found, {}},
        {"address found", {{1, 0x0A000001}, {2, 0x0A000002}}, "10.0.0.1", Match::Found, {}},
        {"MAC answering twice from one address",
         {{1, 0x0A000001}, {1, 0x0A000001}},
         "02:00:00:00:00:01",
         Match::Found,
         {}},
        {"nobody", {{1, 0x0A000001}}, "10.0.0.9", Match::NotFound, {}},
        {"address shared by two MACs",
         {{1, 0x0A000001}, {2, 0x0A000001}},
         "10.0.0.1",
         Match::Ambiguous,
         {"02:00:00:00:00:01 at 10.0.0.1", "02:00:00:00:00:02 at 10.0.0.1"}},
        {"MAC from two addresses",
         {{1, 0x0A000001}, {1, 0x0A000002}, {1, 0x0A000001}},
         "02:00:00:00:00:01",
         Match::Ambiguous,
         {"02:00:00:00:00:01 at 10.0.0.1", "02:00:00:00:00:01 at 10.0.0.2"}},
        {"address of a MAC that also answered elsewhere",
         {{1, 0x0A000001}, {1, 0x0A000002}},
         "10.0.0.1",
         Match::Ambiguous,
         {"02:00:00:00:00:01 at 10.0.0.1", "02:00:00:00:00:01 at 10.0.0.2"}},
    };
    for (const Row& row : rows) {
        Scan scan;
        for (const auto& [mac, ip] : row.replies) scan.Add(mac, ip);
        CDeviceTarget target;
        std::string error;
        ASSERT_TRUE(target.Parse(row.device, &error)) << error;
        int found = -1;
        std::vector<std::string> conflicts;
        EXPECT_EQ(target.Resolve(scan.table, scan.replies, &found, &conflicts), row.match)
            << row.name;
        EXPECT_EQ(conflicts, row.conflicts) << row.name;
        // The index has a meaning only for Found. The ASSERT stops the test before -1 could be
        // used to reach into the table.
        if (row.match == Match::Found) {
            ASSERT_GE(found, 0) << row.name;
            EXPECT_TRUE(target.Matches(*scan.table.Device(found))) << row.name;
        }
    }
    // Five pairs are one short of a MAC, and the text is no dotted address either.
    CDeviceTarget target;
    std::string error;
    EXPECT_FALSE(target.Parse("02:00:00:00:00", &error));
    EXPECT_EQ(error, "'02:00:00:00:00' is neither a MAC nor an IP address");
}

// ConfigureExitStatus looks at the replies of one MAC and ignores the others. One "101" among them
// gives 1 in whatever order the replies came, and so does having no reply at all. The wrong
// password is judged before the addresses: in the third row the MAC answered from two addresses,
// but the status is 1 and nothing is written. Two addresses without a wrong password give 2.
TEST(ConfigureExitStatusTest, EveryReplyOfTheMacCounts) {
    struct Row {
        const char* name;
        std::vector<std::tuple<uint8_t, uint32_t, const char*>> replies;
        int status;
        std::string err;
    };
    const Row rows[] = {
        {"accepted", {{1, 0x0A000001, "0"}}, 0, ""},
        {"wrong password", {{1, 0x0A000001, "101"}}, 1, ""},
        {"wrong password, then OK from a second address",
         {{1, 0x0A000001, "101"}, {1, 0x0A000002, "0"}},
         1,
         ""},
        {"OK, then wrong password from the same address",
         {{1, 0x0A000001, "0"}, {1, 0x0A000001, "101"}},
         1,
         ""},
        {"another MAC said wrong password", {{1, 0x0A000001, "0"}, {2, 0x0A000002, "101"}}, 0, ""},
        {"no reply",
         {{2, 0x0A000002, "0"}},
         1,
         "kandrel-cli configure: no reply from 02:00:00:00:00:01\n"},
        {"two addresses",
         {{1, 0x0A000001, "0"}, {1, 0x0A000002, "0"}},
         2,
         "  02:00:00:00:00:01 at 10.0.0.1\n  02:00:00:00:00:01 at 10.0.0.2\n"
         "kandrel-cli configure: 02:00:00:00:00:01 answered from more than one address (listed "
         "above)\n"},
    };
    for (const Row& row : rows) {
        CReplyLog replies;
        // The record is destroyed at the end of this statement, so the test relies on the log
        // keeping for itself what it needs later.
        for (const auto& [mac, ip, status] : row.replies) replies.Add(*Reply(mac, ip, status));
        std::ostringstream err;
        EXPECT_EQ(ConfigureExitStatus(replies, "02:00:00:00:00:01", err), row.status) << row.name;
        EXPECT_EQ(err.str(), row.err) << row.name;
    }
}

TEST(ScanNotesTest, SayWhatTheScanDidBeyondItsList) {
    CDeviceTable listed;
    listed.AddDevice(Reply(1, 0x0A000001u));
    const CDeviceTable empty{};
    ScanReport plain;
    plain.rounds = 1;
    ScanReport swept;
    swept.rounds = 3;
    swept.swept = true;
    swept.sweepAsked = 8382;
    swept.sweepFound = 77;
    swept.lostReplies = 2;
    // The counts of one pin the singular "1 more device found", and zero lost replies must leave
    // out the second line that `swept` produces.
    ScanReport one = swept;
    one.rounds = 1;
    one.sweepFound = 1;
    one.lostReplies = 0;
    ScanReport tooLarge;
    tooLarge.rounds = 3;
    // The entry is quoted in the note as it stands. A /8 spans 2^24 addresses against the 2^16 of
    // a /16, and `swept` stays unset here.
    tooLarge.notSwept = {"lo 127.0.0.0/8"};
    tooLarge.lostReplies = 12;
    const std::string p = "kandrel-cli scan: ";
    // Taken from ScanReport and not spelled out, so these cases check when the hint appears and
    // its prefix, not its wording.
    const std::string hint = p + ScanReport::NothingFoundHint() + "\n";
    struct Case {
        const char* name;
        ScanReport report;
        // A reference, so that cases can share the two tables above. Those must outlive the array.
        const CDeviceTable& table;
        std::string text;
    };
    const Case cases[] = {
        {"nothing lost", plain, listed, ""},
        {"nothing found", plain, empty, hint},
        {"swept, two still lost", swept, listed,
         p +
             "swept the subnets by unicast for lost replies: 8382 addresses asked, 77 more "
             "devices found\n" +
             p +
             "2 replies were lost (the receive buffer was full) after 3 rounds; see README for "
             "raising net.core.rmem_max\n"},
        {"swept, all found", one, listed,
         p + "swept the subnets by unicast for lost replies: 8382 addresses asked, 1 more "
             "device found\n"},
        {"too large to sweep", tooLarge, listed,
         p + "subnet lo 127.0.0.0/8 is larger than /16: not swept for lost replies\n" + p +
             "12 replies were lost (the receive buffer was full) after 3 rounds; see README for "
             "raising net.core.rmem_max\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        CScanNotes::Print(p, c.report, c.table, err);
        EXPECT_EQ(err.str(), c.text) << c.name;
    }
}

}  // namespace
