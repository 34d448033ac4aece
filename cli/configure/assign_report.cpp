/*
 * Prints a CAssignRun before and after it has run, as tables or as JSON. The three methods walk
 * run.Devices() in its order and change nothing in the run, so the rows of the results line up
 * with those of the plan. Addresses become dotted text here, while the wording of the old address
 * and of the result comes from CAssignRun.
 */
#include "cli/configure/assign_report.h"

#include <nlohmann/json.hpp>

#include "cli/console/column_table.h"
#include "platform/address_text.h"

void CAssignReport::PrintPlan(const CAssignRun& run, std::ostream& out) {
    CColumnTable table({"MAC Address", "Old Address", "New Address", "Netmask", "Gateway"});
    for (const CAssignRun::Device& device : run.Devices()) {
        table.AddRow({device.entry->macText, CAssignRun::OldAddressText(device),
                      DottedAddress(device.entry->ip), DottedAddress(device.entry->netmask),
                      DottedAddress(device.entry->gateway)});
    }
    table.Print(out);
}

void CAssignReport::PrintResults(const CAssignRun& run, std::ostream& out) {
    CColumnTable table({"MAC Address", "Old Address", "New Address", "Result"});
    for (const CAssignRun::Device& device : run.Devices()) {
        table.AddRow({device.entry->macText, CAssignRun::OldAddressText(device),
                      DottedAddress(device.entry->ip), CAssignRun::ResultText(device)});
    }
    table.Print(out);
}

void CAssignReport::PrintResultsJson(const CAssignRun& run, std::ostream& out) {
    // ordered_json keeps the keys in the order written; the plain json type would sort them.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const CAssignRun::Device& device : run.Devices()) {
        // oldIp has a meaning only for a device that was found, so the others get null.
        const bool found = device.result != CAssignRun::Result::NotFound;
        rows.push_back({{"mac", device.entry->macText},
                        {"old_ip", found ? nlohmann::ordered_json(DottedAddress(device.oldIp))
                                         : nlohmann::ordered_json(nullptr)},
                        {"ip", DottedAddress(device.entry->ip)},
                        {"result", CAssignRun::ResultText(device)}});
    }
    out << rows.dump(2) << '\n' << std::flush;
}
