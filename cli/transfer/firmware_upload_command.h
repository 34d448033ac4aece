#pragma once
// "kandrel-cli firmware-upload": DEVICE FILE sends to one device exactly as the other transfer
// commands do; several DEVICE arguments before FILE, or --all-version TEXT, send the one image
// to many devices with --jobs N at once. `progress` is where progress lines go when standard
// error is a terminal (null otherwise); --no-progress turns them off.
// Returns 0 when every device took the image, 1 when one did not, 2 for a usage error.
#include <ostream>
#include <string>
#include <vector>

int RunFirmwareUploadCommand(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err, std::ostream* progress);
