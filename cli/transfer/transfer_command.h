#pragma once
// The transfer commands of kandrel-cli: "config-download" and "config-upload" (and
// "firmware-upload" to one device, through RunTransfer), each with DEVICE (a MAC text in any
// case, or an IP address) and FILE. A scan finds the device, the transfer job runs, and every
// log line is printed as it comes. Progress lines of a firmware upload or a configuration
// download go to `io.progress` when that is set (standard error on a terminal); --no-progress
// turns them off.
// Returns 0 when the transfer did its job, 1 when it did not, 2 for a usage error.
#include <string>
#include <vector>

#include "cli/command.h"

class CTransferCommand : public CCommand {
public:
    enum class Kind { ConfigDownload, ConfigUpload };

    explicit CTransferCommand(Kind kind) : m_kind(kind) {}

    std::string Name() const override;
    std::string Summary() const override;
    std::string Positionals() const override { return "DEVICE FILE"; }
    std::string Description() const override;
    std::vector<OptionDecl> Options() const override;
    std::string Footer() const override;
    int Run(const CCliOptions& options, const CommandIo& io) const override;

    // One transfer of `command` ("firmware-upload", "config-download" or "config-upload") with
    // options already parsed.
    static int RunTransfer(const std::string& command, const CCliOptions& options,
                           const CommandIo& io);

private:
    Kind m_kind;
};
