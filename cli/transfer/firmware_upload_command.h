#pragma once
// "kandrel-cli firmware-upload": DEVICE FILE sends to one device exactly as the other transfer
// commands do; several DEVICE arguments before FILE, or --all-version PATTERN, send the one image
// to many devices with --jobs N at once. Progress lines go to `io.progress` (null: none);
// --no-progress turns them off. A device whose kind takes no firmware is refused unless --force.
// Returns 0 when every device took the image, 1 when one did not, 2 for a usage error or a
// refused device.
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"

class CFirmwareUploadCommand : public CCommand {
public:
    std::string Name() const override { return "firmware-upload"; }
    std::string Summary() const override {
        return "send a firmware image to one device or to many at once";
    }
    std::string Positionals() const override { return "DEVICE... FILE"; }
    std::string Description() const override;
    std::vector<OptionDecl> Options() const override;
    std::string Footer() const override;
    int Run(const CCliOptions& options, const CommandIo& io) const override;
};

// Parses `args` (the words after "firmware-upload") and runs the command.
int RunFirmwareUploadCommand(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err, std::ostream* progress);
