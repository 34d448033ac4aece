#include "gui/shared/window_options.h"

#include "discovery/scan_reach.h"
#include "platform/endpoints.h"

namespace {

const char kInterfaceOption[] = "--interface";

bool TakesValue(const std::string& option) {
    return platform::CEndpoints::IsEndpointOption(option) || option == kInterfaceOption;
}

}  // namespace

const char* CWindowOptions::OptionLines() {
    return "Finds the network video servers that answer a discovery broadcast and gives them "
           "their\n"
           "network settings.\n"
           "  --broadcast ADDRESS  where discovery and configure requests go (255.255.255.255)\n"
           "  --port N             the devices' UDP and TCP port (1532)\n"
           "  --local-port N       the tool's own UDP port (1532; 0 for any free one)\n"
           "  --interface NAME     scan out of this network interface only (repeatable; without "
           "it,\n"
           "                       every interface that can broadcast)\n"
           "  --help               print this text\n"
           "  --version            print the program's name and version\n";
}

CWindowOptions::Outcome CWindowOptions::FindEarlyAnswer(const std::vector<std::string>& args) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") return Outcome::Help;
        if (args[i] == "--version") return Outcome::Version;
        if (TakesValue(args[i])) ++i;
    }
    return Outcome::Run;
}

CWindowOptions::Outcome CWindowOptions::Apply(const std::vector<std::string>& args,
                                              std::string* error) {
    CScanReach reach = CScanReach::Current();
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (!TakesValue(name) || i + 1 >= args.size()) {
            *error = "unknown option or missing value: " + name;
            return Outcome::Error;
        }
        const std::string& value = args[++i];
        if (name == kInterfaceOption) {
            reach.interfaces.push_back(value);
        } else if (!platform::g_endpoints.ApplyOption(name, value, error)) {
            return Outcome::Error;
        }
    }
    CScanReach::SetCurrent(reach);
    return Outcome::Run;
}
