// A reply datagram of any length, as the scan receives it, turned into a device record with every
// text asked for.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "discovery/model/device_info.h"
#include "discovery/model/wire_format.h"
#include "platform/message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::CMessageBox::SetHook([](const std::string&, platform::MessageIcon) {});
        return true;
    }();
    (void)quiet;
    if (size < 4) return 0;
    // The first four bytes pick the sender address; the rest is the datagram.
    uint32_t sender = 0;
    std::memcpy(&sender, data, 4);
    data += 4;
    size -= 4;
    if (size > REPLY_BUFFER_SIZE) return 0;  // a longer datagram is a failed receive
    std::vector<uint8_t> buffer(REPLY_BUFFER_SIZE, 0);
    std::memcpy(buffer.data(), data, size);
    if (!IsReply(buffer.data(), size)) return 0;
    const CDeviceInfo device(sender, buffer.data(), size);
    size_t total = device.GetMacText().size() + device.GetIpText().size() +
                   device.GetNetmaskText().size() + device.GetGatewayText().size() +
                   device.GetStatusText().size() + device.GetVersion().size() +
                   device.GetDhcpName().size() + device.GetTimeText().size();
    volatile size_t sink = total;  // keeps the texts from being optimised away
    (void)sink;
    return 0;
}
