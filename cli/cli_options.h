#pragma once
// The parsed options of one kandrel-cli command: its declared options and the endpoint options
// every command takes (parsed by COptionSet), with the endpoints and interfaces already checked.
// Errors are one line, for a usage failure (exit status 2).
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "options/option_set.h"
#include "platform/endpoints.h"

class CCliOptions {
public:
    // Options declared by long name only ("--format" takes a value, a flag does not).
    explicit CCliOptions(const std::vector<std::string>& valueOptions,
                         const std::vector<std::string>& flagOptions = {});
    // A command's declared options, with the words of its help.
    CCliOptions(const std::string& program, const std::string& positionals,
                const std::string& description, const std::vector<OptionDecl>& options,
                const std::string& footer);

    bool Parse(const std::vector<std::string>& args, std::string* error);
    // Parse for a command's entry: -1 when the command goes on; after a usage error (written
    // to `err` after `prefix`) 2; after --help (the help written to `out`) 0.
    int ParseCommand(const std::vector<std::string>& args, const std::string& prefix,
                     std::ostream& out, std::ostream& err);

    bool Help() const { return m_set.Help(); }
    std::string HelpText() const { return m_set.HelpText(); }
    const std::vector<std::string>& Positional() const { return m_set.Positional(); }
    std::optional<std::string> Value(const std::string& name) const { return m_set.Value(name); }
    // True when the flag was given.
    bool Flag(const std::string& name) const { return m_set.Flag(name); }
    // Every value given to a repeatable option, in order.
    std::vector<std::string> Values(const std::string& name) const { return m_set.Values(name); }
    // The dotted IPv4 address given to `name` (host order). false with a one-line reason when
    // it is not an address, or when it is missing and `required`; a missing optional one
    // leaves `address` as it was.
    bool Address(const std::string& name, bool required, uint32_t* address,
                 std::string* error) const;
    // The interfaces named by --interface (every command takes it), in order.
    const std::vector<std::string>& Interfaces() const { return m_interfaces; }
    // The process's endpoints with this command's overrides applied.
    const platform::CEndpoints& Endpoints() const { return m_endpoints; }

private:
    COptionSet m_set;
    std::vector<std::string> m_interfaces;
    platform::CEndpoints m_endpoints;
};
