/*
 * Carries out the scan command, from its options to the printed or saved list, and supplies its
 * help texts. Run checks the options first, then scans into a table, prints the notes, filters,
 * sorts and writes the list. The reach and the endpoints go into process-wide state and not
 * through arguments, so both are set before RunBlockingScan is called.
 */
#include "cli/scan/scan_command.h"

#include <sstream>

#include "cli/cli_options.h"
#include "cli/console/list_printer.h"
#include "cli/scan/list_view.h"
#include "cli/scan/reach_options.h"
#include "cli/scan/scan_notes.h"
#include "cli/scan/scan_runner.h"
#include "discovery/model/list_file_writer.h"
#include "platform/writable_target.h"

std::string CScanCommand::Description() const {
    return "Broadcasts one discovery request out of every interface that is up (or the ones "
           "named by --interface) and lists every device that answers.";
}

// The names for --sort come from CListView, so the help follows the columns that ParseColumn
// accepts.
std::vector<OptionDecl> CScanCommand::Options() const {
    return {
        {"-f,--format", "FORMAT", "table (the default), csv or json"},
        {"-o,--output", "FILE",
         "write the list to FILE (replaced whole) instead of standard output"},
        {"--filter", "TEXT", "keep the rows where any column contains TEXT, ignoring case"},
        {"--sort", "COLUMN", "sort by " + CListView::ColumnNames()},
        {"--range", "RANGE",
         "ask each address of A.B.C.D/N or A.B.C.D-E.F.G.H by unicast instead (repeatable, at "
         "most 65536 addresses); reaches devices behind routers"},
        {"--rate", "N", "requests per second of a --range search (default 1000)"},
        {"--no-progress", "", "no progress line for a --range search on a terminal"},
    };
}

// The exit statuses told here are the ones Run returns; change both together.
std::string CScanCommand::Footer() const {
    return "CSV and JSON hold one record per device with the keys mac, ip, unconfigured, "
           "dhcp_name,\n"
           "netmask, gateway, version, time, status, status_code, interface, in_subnet, "
           "ip_conflict\n"
           "(see the manual page).\n"
           "Exit status: 0 when the list is whole, 1 when the scan could not run or one of its "
           "bounds\n(262144 replies, 5 minutes of listening) cut the list, which is then printed "
           "as far as it\ncame, 2 for a usage error.";
}

// Runs the command on plain streams. Only the output, error and progress streams are set; the
// input fields keep the defaults of CommandIo.
int RunScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   std::ostream* progress) {
    CommandIo io{out, err};
    io.progress = progress;
    return CScanCommand().Execute(args, io);
}

int CScanCommand::Run(const CCliOptions& options, const CommandIo& io) const {
    std::ostream& out = io.out;
    std::ostream& err = io.err;
    std::ostream* progress = io.progress;
    std::string error;
    CListPrinter::Format format = CListPrinter::Format::Table;
    if (!options.Positional().empty()) {
        err << "kandrel-cli scan: unexpected argument '" << options.Positional().front() << "'\n";
        return 2;
    }
    if (!CListPrinter::ParseFormat(options.Value("--format").value_or("table"), &format)) {
        err << "kandrel-cli scan: --format needs table, csv or json\n";
        return 2;
    }
    // Without --sort this value is not used: Sort is not called and the rows keep the table's own
    // order.
    int sortColumn = CDeviceTable::kColumnIp;
    const auto sort = options.Value("--sort");
    if (sort && !CListView::ParseColumn(*sort, &sortColumn)) {
        err << "kandrel-cli scan: --sort needs one of " << CListView::ColumnNames() << "\n";
        return 2;
    }
    if (!CReachOptions::Apply(options, true, &error)) {
        err << "kandrel-cli scan: " << error << "\n";
        return 2;
    }
    const auto output = options.Value("--output");
    // Tested before the scan, so that a bad target is reported at once and not after minutes of
    // listening. It is no usage error, hence status 1.
    if (output && !CWritableTarget::Check(*output, &error)) {
        err << "kandrel-cli scan: " << error << "\n";
        return 1;
    }
    platform::g_endpoints = options.Endpoints();
    CDeviceTable table;
    // A null stream means no progress line, so the option overrides the stream the caller passed.
    if (options.Flag("--no-progress")) progress = nullptr;
    if (!RunBlockingScan(nullptr, table, &error, nullptr, progress)) {
        err << "kandrel-cli scan: " << error << "\n";
        return 1;
    }
    const ScanReport report = ScanReport::Last();
    // Printed before the filter runs, so the notes are drawn from the whole table and not only
    // from the rows the user asked to see.
    CScanNotes::Print("kandrel-cli scan: ", report, table, err);
    // A list that a bound cut short is printed, but the run did not do its whole job.
    const int listed = report.limit.empty() ? 0 : 1;
    // Filtering comes first, which leaves Sort only the rows that will be printed.
    if (const auto filter = options.Value("--filter")) CListView::Filter(table, *filter);
    if (sort) CListView::Sort(table, sortColumn);
    if (!output) {
        CListPrinter::Print(table, format, out);
        return listed;
    }
    // The list is built in memory first, so the writer receives it complete. A string stream is no
    // terminal, so CSV and JSON keep the device's bytes, while the table form is still escaped.
    std::ostringstream text;
    CListPrinter::Print(table, format, text);
    if (!CListFileWriter::Write(*output, text.str(), &error)) {
        err << "kandrel-cli scan: " << error << "\n";
        return 1;
    }
    // Still 1 for a list that a bound cut short, even though the file was written.
    return listed;
}
