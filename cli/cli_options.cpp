/*
 * Turns a command's arguments into checked values by joining its own options with the shared
 * endpoint options in one set. Parse must run before the accessors mean anything, and ParseCommand
 * wraps it to give an exit status or -1 to go on.
 */
#include "cli/cli_options.h"

#include "options/endpoint_options.h"
#include "platform/address_text.h"
#include "platform/socket_api.h"

namespace {

std::vector<OptionDecl> NamedOnly(const std::vector<std::string>& valueOptions,
                                  const std::vector<std::string>& flagOptions) {
    std::vector<OptionDecl> decls;
    // The placeholder "VALUE" is what sets an option with a value apart from a flag, whose
    // placeholder is empty.
    for (const std::string& name : valueOptions) decls.push_back({name, "VALUE", ""});
    for (const std::string& name : flagOptions) decls.push_back({name, "", ""});
    return decls;
}

}  // namespace

CCliOptions::CCliOptions(const std::vector<std::string>& valueOptions,
                         const std::vector<std::string>& flagOptions)
    : CCliOptions("kandrel-cli", "", "", NamedOnly(valueOptions, flagOptions), "") {}

CCliOptions::CCliOptions(const std::string& program, const std::string& positionals,
                         const std::string& description, const std::vector<OptionDecl>& options,
                         const std::string& footer)
    : m_set(program, positionals, description, footer), m_endpoints(platform::g_endpoints) {
    // m_endpoints is a copy taken at construction, so a command's overrides leave the process-wide
    // endpoints alone.
    m_set.Add(options);
    m_set.Add(CEndpointOptions::Decls());
}

bool CCliOptions::Parse(const std::vector<std::string>& args, std::string* error) {
    // Stops at the first step that fails, so `error` keeps that step's reason.
    return m_set.Parse(args, error) && CEndpointOptions::ApplyAll(m_set, &m_endpoints, error) &&
           CEndpointOptions::Interfaces(m_set, &m_interfaces, error);
}

int CCliOptions::ParseCommand(const std::vector<std::string>& args, const std::string& prefix,
                              std::ostream& out, std::ostream& err) {
    std::string error;
    if (!Parse(args, &error)) {
        err << prefix << error << "\n";
        return 2;
    }
    // Asked only after a successful parse: --help beside a bad option still ends with 2.
    if (Help()) {
        out << HelpText();
        return 0;
    }
    return -1;
}

bool CCliOptions::Address(const std::string& name, bool required, uint32_t* address,
                          std::string* error) const {
    const auto value = Value(name);
    if (!value) {
        if (required) *error = name + " is required";
        return !required;
    }
    if (!platform::ParseIPv4(value->c_str(), address)) {
        *error = name + " needs a dotted IPv4 address, not '" + *value + "'";
        return false;
    }
    return true;
}
