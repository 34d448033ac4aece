/*
 * Sends the planned devices their requests one after another and settles each result from the
 * scans that follow. The constructor pairs every plan entry with its row in the earlier list. Run
 * then lets each configure scan double as the check of the devices sent before it: with A, B and
 * C, B's scan checks A, C's scan checks B, and a last plain scan checks C. Once Run has begun,
 * results change through Decide alone, which also tells the front end.
 */
#include "discovery/assign/assign_run.h"

#include <algorithm>

#include "discovery/assign/configure_scan.h"
#include "discovery/assign/spoof_check.h"
#include "discovery/model/device_info.h"
#include "discovery/scan/blocking_scan.h"
#include "discovery/scan/configure_route.h"
#include "discovery/model/reply_log.h"
#include "platform/address_text.h"

CAssignRun::CAssignRun(const CAssignPlan& plan, const CDeviceTable& before) : m_before(before) {
    // This has to stay a reference: the pointer stored below leads into the plan's own entries,
    // while a copy would be gone after each pass.
    for (const CAssignPlan::Entry& entry : plan.Entries()) {
        Device device;
        device.entry = &entry;
        const int row = before.RowOfMac(entry.macText);
        // Set directly and not through Decide, as there are no callbacks yet; Run skips such a
        // device.
        if (row < 0)
            device.result = Result::NotFound;
        else
            device.oldIp = before.Device(row)->GetIp();
        m_devices.push_back(device);
    }
}

CAssignRun::~CAssignRun() = default;

// NotFound is given in the constructor alone, so the answer is the same before and after Run. An
// empty plan counts as found.
bool CAssignRun::AllFound() const {
    return std::none_of(m_devices.begin(), m_devices.end(),
                        [](const Device& device) { return device.result == Result::NotFound; });
}

void CAssignRun::Run(const std::string& password, const std::string& prefix, const Events& events) {
    const auto line = [&events](const std::string& text) {
        if (events.line) events.line(text);
    };
    CReplyLog latest;  // the replies of the last scan, checked again before each request
    for (size_t i = 0; i < m_devices.size(); ++i) {
        Device& device = m_devices[i];
        // Passes over devices that were not found; a second Run would also send nothing to a
        // device that has its result.
        if (device.result != Result::NotSent) continue;
        const CAssignPlan::Entry& entry = *device.entry;
        const std::vector<std::string> refusal =
            CSpoofCheck::Refusal(latest, {entry.macText}, prefix);
        if (!refusal.empty()) {
            for (const std::string& text : refusal) line(text);
            Decide(i, Result::Spoofed, events);
            // No scan ran for this device, so `latest` still holds the previous scan's replies
            // when the next device is checked.
            continue;
        }
        CConfigureRoute::Choose(m_before, entry.macText);  // out where the device answered
        CDeviceTable scanned;
        // Emptied so that the password check below sees the replies to this request and no earlier
        // ones.
        latest = CReplyLog();
        std::string error;
        const std::string boxPrefix = entry.macText + ": ";
        if (!CConfigureScan::Run(
                entry.mac, entry.ip, entry.netmask, entry.gateway, password, scanned, latest,
                [&line, &boxPrefix](const std::string& text) { line(boxPrefix + text); }, &error)) {
            line(prefix + entry.macText + ": " + error);
            Decide(i, Result::ScanFailed, events);
            continue;
        }
        // Has to come before this device turns Checking, or the scan that carried its request
        // would also settle it, perhaps still at its old address.
        Observe(scanned, events);  // the devices before this one
        // WrongPassword is final: Observe looks at Checking devices only, so a later scan cannot
        // turn it into Took.
        Decide(i,
               latest.AnyStatus(entry.macText, kStatusWrongPassword) ? Result::WrongPassword
                                                                     : Result::Checking,
               events);
    }
    const bool waiting = std::any_of(m_devices.begin(), m_devices.end(), [](const Device& device) {
        return device.result == Result::Checking;
    });
    // Skipped when nothing is waiting, for example when every request was refused; the null block
    // makes this a plain scan that configures nothing.
    if (waiting) {
        CDeviceTable scanned;
        std::string error;
        if (CBlockingScan::Run(nullptr, scanned, &error)) {
            Observe(scanned, events);
        } else {
            line(prefix + "the checking scan failed: " + error);
        }
    }
    // Also reached after a failed checking scan, so no device leaves Run as Checking.
    for (size_t i = 0; i < m_devices.size(); ++i) {
        if (m_devices[i].result == Result::Checking) Decide(i, Result::NoReply, events);
    }
}

void CAssignRun::Observe(const CDeviceTable& scanned, const Events& events) {
    for (size_t i = 0; i < m_devices.size(); ++i) {
        Device& device = m_devices[i];
        if (device.result != Result::Checking) continue;
        const int row = scanned.RowOfMac(device.entry->macText);
        if (row < 0) continue;  // the next scan may list it
        // Stored before Decide, so that the callback can already show the address.
        device.seenIp = scanned.Device(row)->GetIp();
        Decide(i, device.seenIp == device.entry->ip ? Result::Took : Result::Elsewhere, events);
    }
}

void CAssignRun::Decide(size_t index, Result result, const Events& events) {
    // The result is in place before the callback runs, which may read it through Devices().
    m_devices[index].result = result;
    if (events.changed) events.changed(index);
}

bool CAssignRun::AllTook() const {
    return std::all_of(m_devices.begin(), m_devices.end(),
                       [](const Device& device) { return device.result == Result::Took; });
}

std::string CAssignRun::OldAddressText(const Device& device) {
    // oldIp is still 0 for a device that was not found and would read as 0.0.0.0.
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
        // These two have no verdict yet and share the text below. As there is no default case, a
        // compiler can warn here when a Result is added.
        case Result::NotSent:
        case Result::Checking:
            break;
    }
    return "not checked";
}
