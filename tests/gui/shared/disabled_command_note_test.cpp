// The status line's note for a disabled command button: its name and the selection's reason.
#include <gtest/gtest.h>

#include "gui/shared/disabled_command_note.h"
#include "tests/gui/ui_test_devices.h"

namespace {

// One button with a selection, and the whole note expected for it, not a fragment as in the
// command rules' table.
struct NoteCase {
    const char* name;
    WindowCommand command;
    size_t selected;
    uint32_t ip;  // 0: no record for the selection
    uint8_t fourthMacByte;
    const char* note;  // "" while the command is enabled
};

// The note joins the button's label, " is off: " and the reason that CCommandRules gives, with its
// first letter in lower case: "No row selected" turns into "no row selected" after the colon. An
// enabled command gives an empty note.
TEST(DisabledCommandNoteTest, NamesTheButtonAndWhyTheSelectionLeavesItOff) {
    const NoteCase cases[] = {
        {"nothing selected, Configure", WindowCommand::Configure, 0, 0, 0,
         "Configure is off: no row selected"},
        {"nothing selected, Cfg Upload", WindowCommand::CfgUpload, 0, 0, 0,
         "Cfg Upload is off: no row selected"},
        {"two rows, Show", WindowCommand::Show, 2, 0, 0,
         "Show is off: several rows selected; select only one"},
        {"plain device, Firmware", WindowCommand::Firmware, 1, Ip(10, 0, 0, 7), 0x00,
         "Firmware is off: this kind of device takes no transfers"},
        {"plain device, Cfg Download", WindowCommand::CfgDownload, 1, Ip(10, 0, 0, 7), 0x00,
         "Cfg Download is off: this kind of device takes no transfers"},
        {"device at 127.0.0.1, Show", WindowCommand::Show, 1, Ip(127, 0, 0, 1), 0x04,
         "Show is off: a device at 127.0.0.1 has no web page yet"},
        {"plain device, Show is on", WindowCommand::Show, 1, Ip(10, 0, 0, 7), 0x00, ""},
        {"transfer device, Firmware is on", WindowCommand::Firmware, 1, Ip(10, 0, 0, 8), 0x04, ""},
        {"device at 127.0.0.1, Configure is on", WindowCommand::Configure, 1, Ip(127, 0, 0, 1),
         0x00, ""},
    };
    for (const NoteCase& c : cases) {
        TestDevice wanted;
        wanted.ip = c.ip;
        wanted.mac = Mac(1, c.fourthMacByte);
        const std::unique_ptr<CDeviceInfo> record = wanted.Make();
        // Address 0 doubles as the sign for no record, so this table cannot describe a listed
        // device whose address is 0.
        const CDeviceInfo* device = c.ip != 0 ? record.get() : nullptr;
        // Equality covers the label too, so a renamed button must be renamed in this table as
        // well.
        EXPECT_EQ(CDisabledCommandNote::For(c.command, c.selected, device), c.note) << c.name;
    }
}

}  // namespace
