// kandrel: the window front end. Options: --broadcast ADDRESS, --port N, --local-port N.
#include <QApplication>
#include <cstdio>
#include <string>

#include "platform/endpoints.h"
#include "ui/device_tool_app.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const std::string name = args[i].toStdString();
        std::string error;
        if (!platform::CEndpoints::IsEndpointOption(name) || i + 1 >= args.size()) {
            std::fprintf(stderr,
                         "kandrel: unknown option or missing value: %s\n"
                         "usage: kandrel [--broadcast ADDRESS] [--port N] [--local-port N]\n",
                         name.c_str());
            return 2;
        }
        if (!platform::g_endpoints.ApplyOption(name, args[++i].toStdString(), &error)) {
            std::fprintf(stderr, "kandrel: %s\n", error.c_str());
            return 2;
        }
    }
    CDeviceToolApp::InstallMessageBoxHook();
    CDeviceToolApp theApp;
    theApp.InitInstance();
    return 0;
}
