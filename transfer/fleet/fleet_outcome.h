#pragma once
// How one device's job in a run over many devices ended, and the result text the closing table
// of the command line gives it.
#include <cstdint>
#include <optional>
#include <string>

struct FleetOutcome {
    bool ran = true;  // false: the run was cancelled before this job started
    bool succeeded = false;
    std::string failure;                // the log's last failure reason
    std::optional<int32_t> lastStatus;  // the last status number the device replied

    // `success` ("done", "saved") when it succeeded, else "failed" with the reason after ": ",
    // or "cancelled" for a job that never started.
    std::string ResultText(const std::string& success) const;
};
