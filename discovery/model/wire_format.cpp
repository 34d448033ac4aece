/*
 * Builds requests in a zero-filled buffer that starts with the magic, and recognises replies by
 * their tag. The configure form appends NUL-terminated texts in a fixed order: password, MAC,
 * address, netmask, gateway. Each helper returns where the next text starts, so a field's offset
 * depends on the lengths before it.
 */
#include "discovery/model/wire_format.h"

#include <cstring>
#include <string>

#include "platform/address_text.h"
#include "platform/byte_order.h"

namespace {

// Writes `text` and its NUL at `position`; returns the position after the NUL.
size_t PutText(uint8_t* buffer, size_t position, const char* text, size_t length) {
    std::memcpy(buffer + position, text, length);
    buffer[position + length] = 0;
    return position + length + 1;
}

size_t PutAddress(uint8_t* buffer, size_t position, const uint8_t bytes[4]) {
    const std::string text = DottedAddress(platform::ReadBigEndian32(bytes));
    return PutText(buffer, position, text.c_str(), text.size());
}

}  // namespace

void BuildRequest(const NetConfigBlock* block, uint8_t* buffer) {
    if (buffer == nullptr) return;
    std::memset(buffer, 0, REQUEST_SIZE);
    std::memcpy(buffer, DISCOVERY_MAGIC, DISCOVERY_MAGIC_SIZE);
    if (block == nullptr) return;

    size_t position = DISCOVERY_MAGIC_SIZE;
    // The bound holds even if the password array has no NUL: at most 99 characters are copied, so
    // the MAC starts at offset 24 + 100 = 124 at the latest.
    const size_t passwordLength = strnlen(block->password, NET_CONFIG_PASSWORD_MAX);
    position = PutText(buffer, position, block->password, passwordLength);

    const std::string mac = MacText(block->mac, '.');
    position = PutText(buffer, position, mac.c_str(), mac.size());
    position = PutAddress(buffer, position, block->ip);
    position = PutAddress(buffer, position, block->netmask);
    PutAddress(buffer, position, block->gateway);
}

bool IsReply(const uint8_t* datagram, size_t length) {
    return datagram != nullptr && length >= REPLY_TAG_SIZE &&
           std::memcmp(datagram, REPLY_TAG, REPLY_TAG_SIZE) == 0;
}
