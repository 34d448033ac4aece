/*
 * Builds the discovery request and recognises replies by their leading tag. A plain request is the
 * magic and zeros; a configure request adds five NUL-terminated texts packed back to back:
 * password, MAC, address, netmask and gateway. Each put returns where the next text starts, so the
 * order of the calls is the wire order.
 */
#include "discovery/wire_format.h"

#include <cstdio>
#include <cstring>

namespace {

// Writes `text` and its NUL at `position`; returns the position after the NUL.
size_t PutText(uint8_t* buffer, size_t position, const char* text, size_t length) {
    std::memcpy(buffer + position, text, length);
    buffer[position + length] = 0;
    return position + length + 1;
}

size_t PutAddress(uint8_t* buffer, size_t position, const uint8_t bytes[4]) {
    char text[16];
    int length = std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{bytes[0]},
                               unsigned{bytes[1]}, unsigned{bytes[2]}, unsigned{bytes[3]});
    return PutText(buffer, position, text, static_cast<size_t>(length));
}

}  // namespace

void BuildRequest(const NetConfigBlock* block, uint8_t* buffer) {
    if (buffer == nullptr) return;
    // `buffer` must hold REQUEST_SIZE bytes; clearing them all keeps stale memory out of the
    // datagram's unused tail.
    std::memset(buffer, 0, REQUEST_SIZE);
    std::memcpy(buffer, DISCOVERY_MAGIC, DISCOVERY_MAGIC_SIZE);
    if (block == nullptr) return;

    size_t position = DISCOVERY_MAGIC_SIZE;
    // The bounded length copes with a password that fills its field without a NUL.
    const size_t passwordLength = strnlen(block->password, NET_CONFIG_PASSWORD_MAX);
    position = PutText(buffer, position, block->password, passwordLength);

    // Six hex pairs and five dots make 17 characters, plus the NUL.
    char mac[18];
    std::snprintf(mac, sizeof mac, "%02X.%02X.%02X.%02X.%02X.%02X", unsigned{block->mac[0]},
                  unsigned{block->mac[1]}, unsigned{block->mac[2]}, unsigned{block->mac[3]},
                  unsigned{block->mac[4]}, unsigned{block->mac[5]});
    position = PutText(buffer, position, mac, 17);
    position = PutAddress(buffer, position, block->ip);
    position = PutAddress(buffer, position, block->netmask);
    PutAddress(buffer, position, block->gateway);
}

bool IsReply(const uint8_t* datagram, size_t length) {
    return datagram != nullptr && length >= REPLY_TAG_SIZE &&
           std::memcmp(datagram, REPLY_TAG, REPLY_TAG_SIZE) == 0;
}
