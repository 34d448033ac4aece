/*
 * Configures the devices of a plan one after another and works out what became of each. The
 * constructor looks up the old addresses in the scan taken before; Run sends the requests, and
 * Observe judges a device by a scan later than its own request. Each device's `result` carries the
 * state: devices not found are skipped, sent ones wait as Checking, and Run leaves none waiting.
 * The print methods, AllFound and AllTook only read that state.
 */
#include "cli/configure/assign_run.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "cli/configure/configure_check.h"
#include "cli/configure/configure_scan.h"
#include "cli/configure/spoof_check.h"
#include "cli/console/column_table.h"
#include "cli/scan/scan_runner.h"
#include "discovery/model/reply_log.h"
#include "discovery/scan/configure_route.h"
#include "platform/address_text.h"

CAssignRun::CAssignRun(const CAssignPlan& plan, const CDeviceTable& before) : m_before(before) {
    for (const CAssignPlan::Entry& entry : plan.Entries()) {
        Device device;
        // Points into the plan, so the plan must outlive the run and its entries must not move.
        device.entry = &entry;
        if (!CConfigureCheck::CurrentAddress(before, entry.macText, &device.oldIp)) {
            device.result = Result::NotFound;
        }
        m_devices.push_back(device);
    }
}

CAssignRun::~CAssignRun() = default;

void CAssignRun::PrintPlan(std::ostream& out) const {
    CColumnTable table({"MAC Address", "Old Address", "New Address", "Netmask", "Gateway"});
    for (const Device& device : m_devices) {
        table.AddRow({device.entry->macText, OldAddressText(device),
                      DottedAddress(device.entry->ip), DottedAddress(device.entry->netmask),
                      DottedAddress(device.entry->gateway)});
    }
    table.Print(out);
}

// Gives the same answer before and after Run, which never changes a NotFound.
bool CAssignRun::AllFound() const {
    return std::none_of(m_devices.begin(), m_devices.end(),
                        [](const Device& device) { return device.result == Result::NotFound; });
}

void CAssignRun::Run(const std::string& password, const std::string& prefix, std::ostream& err) {
    CReplyLog latest;  // the replies of the last scan, checked again before each request
    for (Device& device : m_devices) {
        if (device.result != Result::NotSent) continue;
        const CAssignPlan::Entry& entry = *device.entry;
        // For the first device the log is still empty; for a later one it holds the replies of the
        // last configure scan. A refusal skips this device alone and the run goes on.
        if (!CSpoofCheck::Allows(latest, {entry.macText}, prefix, err)) {
            device.result = Result::Spoofed;
            continue;
        }
        CConfigureRoute::Choose(m_before, entry.macText);  // out where the device answered
        CDeviceTable scanned;
        // Another name for `latest`: the reset drops the old replies and the scan fills in new
        // ones, which the next device is checked against.
        CReplyLog& replies = latest;
        replies = CReplyLog();
        std::string error;
        if (!CConfigureScan::Run(entry.mac, entry.ip, entry.netmask, entry.gateway, password,
                                 entry.macText + ": ", scanned, replies, err, &error)) {
            err << prefix << entry.macText << ": " << error << "\n";
            device.result = Result::ScanFailed;
            continue;
        }
        // Must come before this device is set to Checking, so that its own scan does not judge it.
        // With devices A and B, B's scan judges A, and the closing scan judges B and, if still
        // unseen, A.
        Observe(scanned);  // the devices before this one
        // A wrong password is final: the device is not Checking, so later scans leave it alone.
        device.result = replies.AnyStatus(entry.macText, kStatusWrongPassword)
                            ? Result::WrongPassword
                            : Result::Checking;
    }
    // The last device sent has no later scan to judge it, so one plain scan closes the run. It is
    // skipped when nothing waits.
    const bool waiting = std::any_of(m_devices.begin(), m_devices.end(), [](const Device& device) {
        return device.result == Result::Checking;
    });
    if (waiting) {
        CDeviceTable scanned;
        std::string error;
        if (RunBlockingScan(nullptr, scanned, &error)) {
            Observe(scanned);
        } else {
            err << prefix << "the checking scan failed: " << error << "\n";
        }
    }
    // Also reached after a failed closing scan, so devices still waiting then read as "no reply"
    // too.
    for (Device& device : m_devices) {
        if (device.result == Result::Checking) device.result = Result::NoReply;
    }
}

// The first sighting decides, as the result is then no longer Checking. An address other than the
// planned one gives Elsewhere and is kept in seenIp for ResultText.
void CAssignRun::Observe(const CDeviceTable& scanned) {
    for (Device& device : m_devices) {
        if (device.result != Result::Checking) continue;
        const int row = scanned.RowOfMac(device.entry->macText);
        if (row < 0) continue;  // the next scan may list it
        device.seenIp = scanned.Device(row)->GetIp();
        device.result = device.seenIp == device.entry->ip ? Result::Took : Result::Elsewhere;
    }
}

void CAssignRun::PrintResults(std::ostream& out) const {
    CColumnTable table({"MAC Address", "Old Address", "New Address", "Result"});
    for (const Device& device : m_devices) {
        table.AddRow({device.entry->macText, OldAddressText(device),
                      DottedAddress(device.entry->ip), ResultText(device)});
    }
    table.Print(out);
}

void CAssignRun::PrintResultsJson(std::ostream& out) const {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const Device& device : m_devices) {
        // The old address was never filled in for a device that was not found, so it is written as
        // null.
        const bool found = device.result != Result::NotFound;
        rows.push_back({{"mac", device.entry->macText},
                        {"old_ip", found ? nlohmann::ordered_json(DottedAddress(device.oldIp))
                                         : nlohmann::ordered_json(nullptr)},
                        {"ip", DottedAddress(device.entry->ip)},
                        {"result", ResultText(device)}});
    }
    out << rows.dump(2) << '\n' << std::flush;
}

bool CAssignRun::AllTook() const {
    return std::all_of(m_devices.begin(), m_devices.end(),
                       [](const Device& device) { return device.result == Result::Took; });
}

std::string CAssignRun::OldAddressText(const Device& device) const {
    return device.result == Result::NotFound ? "not found" : DottedAddress(device.oldIp);
}

std::string CAssignRun::ResultText(const Device& device) {
    switch (device.result) {
        case Result::Took:
            return "OK";
        case Result::WrongPassword:
            return "Wrong Password";
        case Result::NotFound:
            return "not found";
        case Result::NoReply:
            return "no reply";
        case Result::Elsewhere:
            return "answered from " + DottedAddress(device.seenIp);
        case Result::ScanFailed:
            return "not sent";
        case Result::Spoofed:
            return "refused: several addresses";
        // Run leaves no device in these two states, so "not checked" shows only when the text is
        // asked for before Run has ended.
        case Result::NotSent:
        case Result::Checking:
            break;
    }
    return "not checked";
}
