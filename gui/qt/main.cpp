// kandrel: the window front end. Options: --broadcast ADDRESS, --port N, --local-port N,
// --interface NAME (repeatable), --help and --version (the last two answered before Qt starts,
// so they need no display).
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "discovery/scan_reach.h"
#include "gui/qt/device_tool_app.h"
#include "platform/endpoints.h"
#include "version/kandrel_version.h"

namespace {

const char kUsage[] =
    "usage: kandrel [--broadcast ADDRESS] [--port N] [--local-port N]\n"
    "               [--interface NAME]...\n"
    "Finds the network video servers that answer a discovery broadcast and gives them their\n"
    "network settings.\n"
    "  --broadcast ADDRESS  where discovery and configure requests go (255.255.255.255)\n"
    "  --port N             the devices' UDP and TCP port (1532)\n"
    "  --local-port N       the tool's own UDP port (1532; 0 for any free one)\n"
    "  --interface NAME     scan out of this network interface only (repeatable; without it,\n"
    "                       every interface that can broadcast)\n"
    "  --help               print this text\n"
    "  --version            print the program's name and version\n"
    "Qt's own options such as -platform NAME are taken as well.\n";

const char kUsageLine[] =
    "usage: kandrel [--broadcast ADDRESS] [--port N] [--local-port N] [--interface NAME]...\n";
const char kInterfaceOption[] = "--interface";

bool TakesValue(const std::string& option) {
    return platform::CEndpoints::IsEndpointOption(option) || option == kInterfaceOption;
}

enum class EarlyAnswer { None, Help, Version };

// --help or --version anywhere among the options (not as the value of an endpoint option).
EarlyAnswer FindEarlyAnswer(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return EarlyAnswer::Help;
        }
        if (std::strcmp(argv[i], "--version") == 0) return EarlyAnswer::Version;
        if (TakesValue(argv[i])) ++i;
    }
    return EarlyAnswer::None;
}

// The endpoint overrides and the interfaces the scan is limited to; false with the reason on
// standard error for an unknown option or a missing or bad value.
bool ApplyOptions(const QStringList& args) {
    CScanReach reach = CScanReach::Current();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const std::string name = args[i].toStdString();
        if (!TakesValue(name) || i + 1 >= args.size()) {
            std::fprintf(stderr, "kandrel: unknown option or missing value: %s\n%s", name.c_str(),
                         kUsageLine);
            return false;
        }
        const std::string value = args[++i].toStdString();
        std::string error;
        if (name == kInterfaceOption) {
            reach.interfaces.push_back(value);
        } else if (!platform::g_endpoints.ApplyOption(name, value, &error)) {
            std::fprintf(stderr, "kandrel: %s\n", error.c_str());
            return false;
        }
    }
    CScanReach::SetCurrent(reach);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    switch (FindEarlyAnswer(argc, argv)) {
        case EarlyAnswer::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case EarlyAnswer::Version:
            std::printf("kandrel %s\n", kandrel::kVersion);
            return 0;
        case EarlyAnswer::None:
            break;
    }
    QApplication app(argc, argv);
    if (!ApplyOptions(QCoreApplication::arguments())) return 2;
    CDeviceToolApp::InstallMessageBoxHook();
    CDeviceToolApp theApp;
    theApp.InitInstance();
    return 0;
}
