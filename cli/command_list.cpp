/*
 * Builds the fixed set of commands once and serves both the lookup by name and the usage text from
 * it. All creates the list on its first call; Find and Usage walk that same list, so a command
 * added to MakeCommands can be found and is listed in the usage. Row and OptionWords lay out the
 * usage lines.
 */
#include "cli/command_list.h"

#include <algorithm>

#include "cli/configure/assign_command.h"
#include "cli/configure/configure_command.h"
#include "cli/scan/scan_command.h"
#include "cli/scan/watch_command.h"
#include "cli/transfer/backup_command.h"
#include "cli/transfer/firmware_upload_command.h"
#include "cli/transfer/transfer_command.h"
#include "options/endpoint_options.h"

namespace {

// The order here is the order of the usage lines. CTransferCommand goes in twice, once for each
// Kind, so its Name has to differ by Kind for Find to reach both.
std::vector<std::unique_ptr<CCommand>> MakeCommands() {
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CScanCommand>());
    commands.push_back(std::make_unique<CConfigureCommand>());
    commands.push_back(std::make_unique<CAssignCommand>());
    commands.push_back(std::make_unique<CFirmwareUploadCommand>());
    commands.push_back(std::make_unique<CTransferCommand>(CTransferCommand::Kind::ConfigDownload));
    commands.push_back(std::make_unique<CTransferCommand>(CTransferCommand::Kind::ConfigUpload));
    commands.push_back(std::make_unique<CBackupCommand>());
    commands.push_back(std::make_unique<CWatchCommand>());
    return commands;
}

// "  NAME<blanks>TEXT" with TEXT starting at column `width`.
std::string Row(const std::string& name, const std::string& text, size_t width) {
    std::string row = "  " + name;
    // `width` counts the two leading blanks: "  assign" is 8 long, so width 19 adds 11 blanks. A
    // name that reaches the width still gets one blank.
    row += std::string(row.size() < width ? width - row.size() : 1, ' ');
    return row + text + "\n";
}

// "-f,--format" with the value name FORMAT becomes "-f --format FORMAT"; a flag gets no value
// word.
std::string OptionWords(const OptionDecl& decl) {
    std::string words = decl.names;
    std::replace(words.begin(), words.end(), ',', ' ');
    if (decl.TakesValue()) words += " " + decl.valueName;
    return words;
}

}  // namespace

// The static list lives until the program exits, so the pointers Find hands out stay valid while a
// command runs.
const std::vector<std::unique_ptr<CCommand>>& CCommandList::All() {
    static const std::vector<std::unique_ptr<CCommand>> commands = MakeCommands();
    return commands;
}

const CCommand* CCommandList::Find(const std::string& name) {
    for (const auto& command : All()) {
        if (command->Name() == name) return command.get();
    }
    return nullptr;
}

std::string CCommandList::Usage() {
    std::string usage = "usage: kandrel-cli COMMAND [options]\ncommands:\n";
    for (const auto& command : All()) {
        usage += Row(command->Name(), command->Summary(), 19);
    }
    usage += "options of every command:\n";
    std::vector<OptionDecl> common = CEndpointOptions::Decls();
    common.push_back({"-h,--help", "", "print the command's options (kandrel-cli COMMAND --help)"});
    for (const OptionDecl& decl : common) usage += Row(OptionWords(decl), decl.help, 25);
    usage += "kandrel-cli -V, --version prints the program's name and version\n";
    usage += "-- ends the options: every word after it is an argument\n";
    return usage;
}
