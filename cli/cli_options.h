#pragma once
// The options of one kandrel-cli command: the endpoint overrides every command takes, --help,
// the command's own value options ("--name value" or "--name=value") and its flags ("--name");
// everything else is a positional argument. Errors are one line, for a usage failure (exit status
// 2).
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/endpoints.h"

class CCliOptions {
public:
    explicit CCliOptions(std::vector<std::string> valueOptions,
                         std::vector<std::string> flagOptions = {});
    virtual ~CCliOptions();

    bool Parse(const std::vector<std::string>& args, std::string* error);
    // Parse for a command's entry: -1 when the command goes on; after a usage error (written
    // to `err` after `prefix`) 2; after --help (the usage written to `out`) 0.
    int ParseCommand(const std::vector<std::string>& args, const std::string& prefix,
                     const std::string& usage, std::ostream& out, std::ostream& err);

    bool Help() const { return m_bHelp; }
    const std::vector<std::string>& Positional() const { return m_positional; }
    std::optional<std::string> Value(const std::string& name) const;
    // True when the flag was given.
    bool Flag(const std::string& name) const;
    // Every value given to a repeatable option, in order.
    std::vector<std::string> Values(const std::string& name) const;
    // The dotted IPv4 address given to `name` (host order). false with a one-line reason when
    // it is not an address, or when it is missing and `required`; a missing optional one
    // leaves `address` as it was.
    bool Address(const std::string& name, bool required, uint32_t* address,
                 std::string* error) const;
    // The interfaces named by --interface (every command takes it), in order.
    const std::vector<std::string>& Interfaces() const { return m_interfaces; }
    // The process's endpoints with this command's overrides applied.
    const platform::CEndpoints& Endpoints() const { return m_endpoints; }

    // A MAC text of six hexadecimal pairs joined by ':' or '-', either case.
    static bool ParseMac(const std::string& text, uint8_t* mac);

private:
    std::vector<std::string> m_valueOptions;
    std::vector<std::string> m_flagOptions;
    std::vector<std::string> m_flags;
    std::map<std::string, std::string> m_values;
    std::map<std::string, std::vector<std::string>> m_allValues;
    std::vector<std::string> m_interfaces;
    std::vector<std::string> m_positional;
    platform::CEndpoints m_endpoints;
    bool m_bHelp = false;
};
