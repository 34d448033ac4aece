#pragma once
// Carries out an assign plan against the list of the plain scan before it: each listed device
// of the plan gets its configure request in turn (one scan at a time), and each is checked by
// the scan that follows its request: it took its settings when that scan lists its MAC at the
// new address and its own request drew no "Wrong Password". A device the next scan misses is
// checked by the one after it; a plain scan after the last request checks the last ones. A
// device whose MAC answered the scan before its turn from several addresses is not sent to.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cli/configure/assign_plan.h"
#include "discovery/model/device_table.h"

class CAssignRun {
public:
    // Both must outlive the run.
    CAssignRun(const CAssignPlan& plan, const CDeviceTable& before);
    ~CAssignRun();

    // The plan as it will run: MAC, old address ("not found" when the scan did not list the
    // device), new address, netmask, gateway.
    void PrintPlan(std::ostream& out) const;
    // True when the plain scan listed every device of the plan.
    bool AllFound() const;
    // Configures and checks every listed device; box texts and scan failures go to `err`,
    // each naming its device after `prefix`.
    void Run(const std::string& password, const std::string& prefix, std::ostream& err);
    // MAC, old address, new address and the result of each device, in plan order.
    void PrintResults(std::ostream& out) const;
    // The same as a JSON array of objects with `mac`, `old_ip` (null when not found), `ip` and
    // `result`.
    void PrintResultsJson(std::ostream& out) const;
    bool AllTook() const;

private:
    enum class Result {
        NotSent,
        Checking,
        Took,
        WrongPassword,
        NotFound,
        NoReply,
        Elsewhere,
        ScanFailed,
        Spoofed  // its MAC answered the scan before from more than one address
    };
    struct Device {
        const CAssignPlan::Entry* entry = nullptr;
        uint32_t oldIp = 0;
        uint32_t seenIp = 0;  // where a later scan listed it
        Result result = Result::NotSent;
    };

    // Decides every device waiting for its check that `scanned` lists.
    void Observe(const CDeviceTable& scanned);
    std::string OldAddressText(const Device& device) const;
    static std::string ResultText(const Device& device);

    const CDeviceTable& m_before;
    std::vector<Device> m_devices;
};
