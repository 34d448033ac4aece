/*
 * Carries out one scan from command line to printed list. The arguments are checked in full before
 * the network is touched, so a usage error returns 2 without a scan, and the list is printed only
 * after the scan succeeded.
 */
#include "cli/scan_command.h"

#include "cli/cli_options.h"
#include "cli/list_printer.h"
#include "cli/scan_runner.h"

namespace {

const char kUsage[] =
    "usage: kandrel-cli scan [--format table|csv|json] [--broadcast ADDRESS] [--port N]\n"
    "                        [--local-port N]\n"
    "Broadcasts one discovery request and lists every device that answers.\n";

}  // namespace

int RunScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CCliOptions options({"--format"});
    std::string error;
    CListPrinter::Format format = CListPrinter::Format::Table;
    if (!options.Parse(args, &error)) {
        err << "kandrel-cli scan: " << error << "\n";
        return 2;
    }
    // Comes before the checks below, so a request for help is answered even beside a stray
    // argument or a wrong format.
    if (options.Help()) {
        out << kUsage;
        return 0;
    }
    if (!options.Positional().empty()) {
        err << "kandrel-cli scan: unexpected argument '" << options.Positional().front() << "'\n";
        return 2;
    }
    if (!CListPrinter::ParseFormat(options.Value("--format").value_or("table"), &format)) {
        err << "kandrel-cli scan: --format needs table, csv or json\n";
        return 2;
    }
    // The endpoints are global state and have to be in place before the scan starts.
    platform::g_endpoints = options.Endpoints();
    CDeviceTable table;
    if (!RunBlockingScan(nullptr, table, &error)) {
        err << "kandrel-cli scan: " << error << "\n";
        return 1;
    }
    CListPrinter::Print(table, format, out);
    return 0;
}
