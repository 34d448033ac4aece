#pragma once
// The bytes of the UDP discovery protocol: the request in its plain and its configure form, the
// settings block the configure form is built from, and where each field of a reply lies.
#include <cstddef>
#include <cstdint>

inline constexpr uint16_t DEVICE_PORT = 1532;
inline constexpr char DISCOVERY_MAGIC[] = "TELDRAKO QUORVELIN 1999 ";
inline constexpr size_t DISCOVERY_MAGIC_SIZE = 24;
inline constexpr size_t REQUEST_SIZE = 524;
inline constexpr size_t REPLY_BUFFER_SIZE = 1024;
inline constexpr char REPLY_TAG[] = "MAC:";
inline constexpr size_t REPLY_TAG_SIZE = 4;

static_assert(sizeof DISCOVERY_MAGIC - 1 == DISCOVERY_MAGIC_SIZE);

// The new settings of one device, packed as the configure request reads them.
#pragma pack(push, 1)
struct NetConfigBlock {
    char password[100];  // NUL-terminated, at most 99 characters
    uint8_t ip[4];       // most significant byte first
    uint8_t mac[6];      // wire order
    uint8_t netmask[4];
    uint8_t gateway[4];
};
#pragma pack(pop)
static_assert(sizeof(NetConfigBlock) == 118, "NetConfigBlock is 118 bytes on the wire");

inline constexpr size_t NET_CONFIG_PASSWORD_MAX = sizeof(NetConfigBlock{}.password) - 1;

// Offsets and sizes of the reply fields.
namespace reply_layout {
inline constexpr size_t kMacOffset = 4;
inline constexpr size_t kVersionOffset = 14;
inline constexpr size_t kVersionSize = 124;
inline constexpr size_t kStatusOffset = 138;
inline constexpr size_t kStatusSize = 32;
inline constexpr size_t kNetmaskOffset = 170;
inline constexpr size_t kGatewayOffset = 174;
inline constexpr size_t kDhcpNameOffset = 178;
inline constexpr size_t kDhcpNameSize = 20;
inline constexpr size_t kTimeOffset = 198;
inline constexpr size_t kTimeSize = 12;
inline constexpr size_t kReadEnd = 210;
}  // namespace reply_layout

// Fills `buffer` (at least REQUEST_SIZE bytes) with a request: the plain form when `block` is
// null, otherwise the configure form carrying the block's settings. A null buffer is ignored.
void BuildRequest(const NetConfigBlock* block, uint8_t* buffer);

// True when a received datagram begins with REPLY_TAG.
bool IsReply(const uint8_t* datagram, size_t length);
