// kandrel: the window front end. Options: the endpoint options (--broadcast ADDRESS, --port N,
// --local-port N, -i/--interface NAME), -h/--help and -V/--version (the last two answered before
// Qt starts, so they need no display).
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/qt/device_tool_app.h"
#include "gui/qt/display_check.h"
#include "gui/shared/window_options.h"
#include "platform/temp_file_registry.h"
#include "version/kandrel_version.h"

namespace {

std::vector<std::string> Arguments(const QStringList& list) {
    std::vector<std::string> args;
    for (const QString& arg : list) args.push_back(arg.toStdString());
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> early(argv, argv + argc);
    switch (CWindowOptions::FindEarlyAnswer(early)) {
        case CWindowOptions::Outcome::Help:
            std::fputs(CWindowOptions::HelpText(
                           "Qt's own options such as -platform NAME are taken as well.")
                           .c_str(),
                       stdout);
            return 0;
        case CWindowOptions::Outcome::Version:
            std::printf("kandrel %s\n", kandrel::kVersion);
            return 0;
        default:
            break;
    }
    // Qt would abort without a display; one clear line instead.
    const std::string noDisplay = CDisplayCheck::Problem(argc, argv);
    if (!noDisplay.empty()) {
        std::fprintf(stderr, "%s\n", noDisplay.c_str());
        return 1;
    }
    // Ended during a save (a closed session, kill), the window removes its unfinished files first.
    platform::CTempFileRegistry::RemoveOnSignals();
    QApplication app(argc, argv);
    std::string error;
    // Qt has taken its own options out of the arguments by now.
    if (CWindowOptions::Apply(Arguments(QCoreApplication::arguments()), &error) !=
        CWindowOptions::Outcome::Run) {
        std::fprintf(stderr, "kandrel: %s\n(see kandrel --help)\n", error.c_str());
        return 2;
    }
    CDeviceToolApp::InstallMessageBoxHook();
    CDeviceToolApp theApp;
    theApp.InitInstance();
    return 0;
}
