/*
 * Renders a configure request as labelled text lines, destination first, without reading the
 * block's password field.
 */
#include "cli/configure/request_preview.h"

#include "platform/address_text.h"
#include "platform/byte_order.h"

std::string CRequestPreview::Destination(const platform::CEndpoints& endpoints) {
    return "to       " + DottedAddress(endpoints.broadcast) + ":" +
           std::to_string(endpoints.devicePort) + " (udp)\n";
}

std::string CRequestPreview::Text(const NetConfigBlock& block,
                                  const platform::CEndpoints& endpoints) {
    // The block keeps addresses as big-endian bytes: C0 00 02 01 becomes the number 0xC0000201 and
    // prints as 192.0.2.1.
    auto dotted = [](const uint8_t* bytes) {
        return DottedAddress(platform::ReadBigEndian32(bytes));
    };
    // The mask has a fixed width so that the password's length is not shown either.
    return Destination(endpoints) + "mac      " + MacText(block.mac) + "\n" + "ip       " +
           dotted(block.ip) + "\n" + "netmask  " + dotted(block.netmask) + "\n" + "gateway  " +
           dotted(block.gateway) + "\n" + "password " + kMaskedPassword + "\n";
}
