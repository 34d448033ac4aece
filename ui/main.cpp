// kandrel: the window front end. Options: the endpoint options (--broadcast ADDRESS, --port N,
// --local-port N, -i/--interface NAME), -h/--help and -V/--version (the last two answered before
// Qt starts, so they need no display).
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "discovery/scan/scan_reach.h"
#include "options/endpoint_options.h"
#include "options/option_set.h"
#include "platform/endpoints.h"
#include "platform/temp_file_registry.h"
#include "ui/device_tool_app.h"
#include "version/kandrel_version.h"

namespace {

const char kDescription[] =
    "Finds the network video servers that answer a discovery broadcast and gives them their "
    "network settings.";
const char kFooter[] = "Qt's own options such as -platform NAME are taken as well.";

// The window's options: the endpoint options every program declares, and --version.
void Declare(COptionSet& options) {
    options.Add(CEndpointOptions::Specs());
    options.Add({"-V,--version", "", "print the program's name and version"});
}

bool TakesValue(const std::string& option) {
    return CEndpointOptions::IsEndpointOption(option) ||
           option == CEndpointOptions::kInterfaceName || option == "-i";
}

enum class EarlyAnswer { None, Help, Version };

// --help or --version anywhere among the options (not as the value of an endpoint option),
// looked for before Qt starts so that they need no display. Qt's own options are still there.
EarlyAnswer FindEarlyAnswer(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return EarlyAnswer::Help;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            return EarlyAnswer::Version;
        }
        if (TakesValue(argv[i])) ++i;
    }
    return EarlyAnswer::None;
}

// The endpoint overrides and the interfaces the scan is limited to, from the arguments Qt left;
// false with the reason on standard error for an unknown option, an argument or a bad value.
bool ApplyOptions(const QStringList& args) {
    COptionSet options("kandrel");
    Declare(options);
    std::vector<std::string> words;
    for (qsizetype i = 1; i < args.size(); ++i) words.push_back(args[i].toStdString());
    std::string error;
    CScanReach reach = CScanReach::Current();
    if (options.Parse(words, &error) && !options.Positional().empty()) {
        error = "unexpected argument '" + options.Positional().front() + "'";
    }
    if (error.empty() && CEndpointOptions::ApplyAll(options, &platform::g_endpoints, &error)) {
        CEndpointOptions::Interfaces(options, &reach.interfaces, &error);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "kandrel: %s\n(see kandrel --help)\n", error.c_str());
        return false;
    }
    CScanReach::SetCurrent(reach);
    return true;
}

std::string HelpText() {
    COptionSet options("kandrel", "", kDescription, kFooter);
    Declare(options);
    return options.HelpText();
}

}  // namespace

int main(int argc, char** argv) {
    switch (FindEarlyAnswer(argc, argv)) {
        case EarlyAnswer::Help:
            std::fputs(HelpText().c_str(), stdout);
            return 0;
        case EarlyAnswer::Version:
            std::printf("kandrel %s\n", kandrel::kVersion);
            return 0;
        case EarlyAnswer::None:
            break;
    }
    // Ended during a save (a closed session, kill), the window removes its unfinished files first.
    platform::CTempFileRegistry::RemoveOnSignals();
    QApplication app(argc, argv);
    if (!ApplyOptions(QCoreApplication::arguments())) return 2;
    CDeviceToolApp::InstallMessageBoxHook();
    CDeviceToolApp theApp;
    theApp.InitInstance();
    return 0;
}
