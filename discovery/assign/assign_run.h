#pragma once
// Carries out an assign plan against the list of the plain scan before it: each listed device
// of the plan gets its configure request in turn (one scan at a time), and each is checked by
// the scan that follows its request: it took its settings when that scan lists its MAC at the
// new address and its own request drew no "Wrong Password". A device the next scan misses is
// checked by the one after it; a plain scan after the last request checks the last ones. A
// device whose MAC answered the scan before its turn from several addresses is not sent to.
// It prints nothing: its lines and each device's new state go to the front end's callbacks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "discovery/assign/assign_plan.h"
#include "discovery/model/device_table.h"

class CAssignRun {
public:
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
    // What the run tells its front end, on the thread that runs it; either may be empty.
    struct Events {
        // A line for a person (a box text such as "Wrong Password", a refusal, a failed scan),
        // each naming its device; without a line end.
        std::function<void(const std::string& line)> line;
        // Device `index` (in plan order) has a new result.
        std::function<void(size_t index)> changed;
    };

    // Both must outlive the run.
    CAssignRun(const CAssignPlan& plan, const CDeviceTable& before);
    ~CAssignRun();

    // Configures and checks every listed device; lines name their device after `prefix`.
    void Run(const std::string& password, const std::string& prefix, const Events& events);

    // The devices of the plan, in plan order.
    const std::vector<Device>& Devices() const { return m_devices; }
    // True when the plain scan listed every device of the plan.
    bool AllFound() const;
    bool AllTook() const;

    // The old address, "not found" when the scan before did not list the device.
    static std::string OldAddressText(const Device& device);
    // "OK", "Wrong Password", "no reply", "answered from A.B.C.D", ...
    static std::string ResultText(const Device& device);

private:
    // Decides every device waiting for its check that `scanned` lists.
    void Observe(const CDeviceTable& scanned, const Events& events);
    void Decide(size_t index, Result result, const Events& events);

    const CDeviceTable& m_before;
    std::vector<Device> m_devices;
};
