// The file dialog and the job of each transfer command.
#include <gtest/gtest.h>

#include "gui/shared/transfer_command_rule.h"
#include "transfer/transfer_modes.h"

namespace {

TEST(TransferCommandRuleTest, EachCommandHasItsDialogAndMode) {
    struct Case {
        TransferCommandKind kind;
        bool save;
        const char* title;
        const char* description;
        const char* pattern;
        int32_t mode;
    };
    // Only the download writes a local file and so needs a save dialog; the two others read a file
    // that is already there.
    const Case cases[] = {
        {TransferCommandKind::UpdateFirmware, false, "Firmware Update", "Firmware: *.bin", "*.bin",
         TRANSFER_FIRMWARE_UPLOAD},
        {TransferCommandKind::DownloadConfig, true, "Configuration File Download",
         "Configuration: *.cfg", "*.cfg", TRANSFER_CONFIG_DOWNLOAD},
        {TransferCommandKind::UploadConfig, false, "Configuration File Upload",
         "Configuration: *.cfg", "*.cfg", TRANSFER_CONFIG_UPLOAD},
    };
    for (const Case& c : cases) {
        const TransferCommandRule rule = TransferCommandRule::For(c.kind);
        EXPECT_EQ(rule.save, c.save) << c.title;
        EXPECT_STREQ(rule.title, c.title);
        // Stops the test here on a wrong count, because the lines below index both filters.
        ASSERT_EQ(rule.filters.size(), 2u) << c.title;
        EXPECT_EQ(rule.filters[0], (std::pair<std::string, std::string>{"*.*", "*.*"}));
        EXPECT_EQ(rule.filters[1].first, c.description);
        EXPECT_EQ(rule.filters[1].second, c.pattern);
        // The number counts from 1, so 2 selects filters[1], the command's own pattern, and not
        // the "*.*" entry before it.
        EXPECT_EQ(rule.initialFilter, 2) << c.title;
        EXPECT_EQ(rule.mode, c.mode) << c.title;
    }
    // The argument is the number of selected rows: with none there is no device to transfer to or
    // from, so no file is asked for.
    EXPECT_FALSE(TransferCommandRule::AsksForFile(0));
    EXPECT_TRUE(TransferCommandRule::AsksForFile(1));
    EXPECT_TRUE(TransferCommandRule::AsksForFile(2));  // several rows: asked, then nothing runs
}

}  // namespace
