// The plan file of `kandrel-cli assign --from`, edited by hand in a spreadsheet: CSV with any
// quoting, header and rows, or JSON. Any bytes give a whole plan or an error, never a crash, and
// a plan read is one the reader can read again after it is written back as CSV.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/configure/assign_csv_reader.h"
#include "platform/address_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CAssignPlan plan;
    std::string error;
    if (!CAssignCsvReader::Parse(text, &plan, &error)) return 0;
    std::string again = "mac,ip,netmask,gateway\n";
    for (const CAssignPlan::Entry& entry : plan.Entries()) {
        again += entry.macText + "," + DottedAddress(entry.ip) + "," +
                 DottedAddress(entry.netmask) + "," +
                 (entry.gateway == 0 ? "" : DottedAddress(entry.gateway)) + "\n";
    }
    CAssignPlan reread;
    if (!CAssignCsvReader::Parse(again, &reread, &error) ||
        reread.Entries().size() != plan.Entries().size()) {
        std::abort();
    }
    return 0;
}
