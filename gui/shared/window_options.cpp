/*
 * Turns the command-line words into a help text, an early outcome or changed scan state. Help and
 * parsing declare the same option set, so the two cannot drift apart. FindEarlyAnswer only looks
 * through the words and changes nothing, while Apply parses them in full and updates the shared
 * endpoints and the current scan reach.
 */
#include "gui/shared/window_options.h"

#include "discovery/scan/scan_reach.h"
#include "options/endpoint_options.h"
#include "options/option_set.h"
#include "platform/endpoints.h"

namespace {

const char kDescription[] =
    "Finds the network video servers that answer a discovery broadcast and gives them their "
    "network settings.";

// The window's options: the endpoint options every program declares, and --version.
void Declare(COptionSet& options) {
    options.Add(CEndpointOptions::Decls());
    options.Add({"-V,--version", "", "print the program's name and version"});
}

// True for options whose next word is their value. FindEarlyAnswer skips that word, so in "-i
// --help" the second word counts as an interface name, not as a request for help.
bool TakesValue(const std::string& option) {
    return CEndpointOptions::IsEndpointOption(option) ||
           option == CEndpointOptions::kInterfaceName || option == "-i";
}

}  // namespace

std::string CWindowOptions::HelpText(const std::string& footer) {
    COptionSet options("kandrel", "", kDescription, footer);
    Declare(options);
    return options.HelpText();
}

CWindowOptions::Outcome CWindowOptions::FindEarlyAnswer(const std::vector<std::string>& args) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--") break;
        if (args[i] == "--help" || args[i] == "-h") return Outcome::Help;
        if (args[i] == "--version" || args[i] == "-V") return Outcome::Version;
        if (TakesValue(args[i])) ++i;
    }
    return Outcome::Run;
}

CWindowOptions::Outcome CWindowOptions::Apply(const std::vector<std::string>& args,
                                              std::string* error) {
    COptionSet options("kandrel");
    Declare(options);
    // Drops the program name; the test for an empty list keeps the start from passing the end.
    const std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1), args.end());
    error->clear();
    // Interfaces are collected in this local reach, which becomes current only once no step has
    // left an error.
    CScanReach reach = CScanReach::Current();
    if (options.Parse(words, error) && !options.Positional().empty())
        *error = "unexpected argument '" + options.Positional().front() + "'";
    if (error->empty() && CEndpointOptions::ApplyAll(options, &platform::g_endpoints, error))
        CEndpointOptions::Interfaces(options, &reach.interfaces, error);
    if (!error->empty()) return Outcome::Error;
    CScanReach::SetCurrent(reach);
    return Outcome::Run;
}
