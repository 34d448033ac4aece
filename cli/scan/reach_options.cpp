/*
 * Builds the scan reach from a command's options and makes it the process's current one. It is
 * filled in a local object and set last, so a bad range or rate leaves the earlier reach in place.
 */
#include "cli/scan/reach_options.h"

#include "discovery/scan/scan_reach.h"

bool CReachOptions::Apply(const CCliOptions& options, bool withRanges, std::string* error) {
    CScanReach reach;
    reach.interfaces = options.Interfaces();
    if (withRanges) {
        for (const std::string& text : options.Values("--range")) {
            if (!reach.AddRange(text, error)) return false;
        }
        if (const auto rate = options.Value("--rate")) {
            if (!CScanReach::ParseRate(*rate, &reach.rate)) {
                *error = "--rate needs a number of requests per second from 1 to " +
                         std::to_string(CScanReach::kMaxRate) + ", not '" + *rate + "'";
                return false;
            }
        }
        // Checked after the ranges and the rate are in, so that it judges the complete reach.
        if (!reach.FitsListeningBound(error)) return false;
    }
    CScanReach::SetCurrent(reach);
    return true;
}
