#pragma once
// Runs the transfer jobs of a run over many devices: at most `atOnce` at a time, each with its
// own log (its lines prefixed by the device's MAC in brackets when there are several), a
// progress line per device and a closing count of the devices on a terminal.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/console/console_board.h"
#include "transfer/transfer_job.h"

class CFleetJobs {
public:
    struct Outcome {
        bool succeeded = false;
        std::string failure;                // the log's last failure reason
        std::optional<int32_t> lastStatus;  // the last status number the device replied
    };

    // `jobs` carry device, path, mode and image; their sinks and progress are set here.
    static std::vector<Outcome> Run(std::vector<TransferJob> jobs,
                                    const std::shared_ptr<CConsoleBoard>& board, int atOnce);
};
