#pragma once
// The 56-byte header that opens every transfer block exchange: a NUL-terminated text at offset
// 0 and a 32-bit little-endian length at offset 52.
#include <cstddef>
#include <cstdint>

inline constexpr size_t TRANSFER_HEADER_SIZE = 56;
inline constexpr size_t TRANSFER_HEADER_LENGTH_OFFSET = 52;

inline constexpr char FIRMWARE_HEADER_TEXT[] = "ZIZE QUORVELIN FIRMWARE";
inline constexpr char CONFIG_REQUEST_TEXT[] = "ZIZE QUORVELIN CONFIGURATION DOWNLOAD REQUEST";
inline constexpr char CONFIG_REPLY_TEXT[] = "ZIZE QUORVELIN CONFIGURATION DOWNLOAD";

// Payload of a configuration reply: checksum, key, then the scrambled data.
inline constexpr size_t CONFIG_CHECKSUM_OFFSET = 0;
inline constexpr size_t CONFIG_KEY_OFFSET = 4;
inline constexpr size_t CONFIG_DATA_OFFSET = 8;

static_assert(sizeof FIRMWARE_HEADER_TEXT == 24);
static_assert(sizeof CONFIG_REQUEST_TEXT == 46);
static_assert(sizeof CONFIG_REPLY_TEXT == 38);
