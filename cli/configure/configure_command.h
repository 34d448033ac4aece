#pragma once
// kandrel-cli configure DEVICE --ip A --netmask M --gateway G [--force] [--dry-run]: a plain scan
// finds the device with that MAC (or the one device at that IP address) and the addresses other
// devices use; settings that would cut the device off or clash are refused with every reason
// unless forced; then the configure request goes out with the password read from `in`, and one
// line "MAC old-address new-address" reports success. --dry-run prints the request with the
// password masked and sends no configure request.
// Returns 0 when that device answered without "Wrong Password", 1 when it did not answer, any
// reply for its MAC said "Wrong Password" or the socket failed, 2 for a usage error, an
// unreadable password, refused settings, or a DEVICE that names more than one device.
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command.h"

class CReplyLog;

class CConfigureCommand : public CCommand {
public:
    std::string Name() const override { return "configure"; }
    std::string Summary() const override {
        return "give one device a new IP address, netmask and gateway";
    }
    std::string Positionals() const override { return "DEVICE"; }
    std::string Description() const override;
    std::vector<OptionDecl> Options() const override;
    std::string Footer() const override;
    // Reads the password from `io.in`.
    int Run(const CCliOptions& options, const CommandIo& io) const override;
};

// The exit status from every reply of the configure scan that carried the device's MAC: 1 when
// any said "Wrong Password" or none came (with its line on `err`), 2 when the MAC answered
// from more than one address (the replies listed on `err`), else 0.
int ConfigureExitStatus(const CReplyLog& replies, const std::string& macText, std::ostream& err);

// Parses `args` (the words after "configure") and runs the command.
int RunConfigureCommand(const std::vector<std::string>& args, std::istream& in, bool inIsTerminal,
                        std::ostream& out, std::ostream& err);
