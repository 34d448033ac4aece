#pragma once
// kandrel-cli backup FOLDER [DEVICE...]: saves the configuration of every named device (every
// listed device when none is named) into FOLDER, one file per device (CBackupRun). Returns 0
// when every one was saved, 1 when one was not, 2 for a usage error or an ambiguous DEVICE.
#include <ostream>
#include <string>
#include <vector>

int RunBackupCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     std::ostream* progress);
