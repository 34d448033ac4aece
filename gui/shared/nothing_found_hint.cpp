/*
 * Words the hint from two port numbers; ForThisProcess reads them from platform::g_endpoints at
 * the time of the call.
 */
#include "gui/shared/nothing_found_hint.h"

#include "platform/endpoints.h"

std::string CNothingFoundHint::For(uint16_t devicePort, uint16_t localPort) {
    // With local port 0 there is no fixed number to name, so the text stays general.
    const std::string replyPort =
        localPort == 0 ? std::string("this tool's port") : "UDP port " + std::to_string(localPort);
    return "No device answered on UDP port " + std::to_string(devicePort) +
           ". Check that a network interface is up and connected to the devices, and that no "
           "firewall blocks replies to " +
           replyPort + ".";
}

std::string CNothingFoundHint::ForThisProcess() {
    return For(platform::g_endpoints.devicePort, platform::g_endpoints.localPort);
}
