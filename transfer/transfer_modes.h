#pragma once
// What a transfer job does with its file: the values of TransferJob::m_nMode.
#include <cstdint>

inline constexpr int32_t TRANSFER_FIRMWARE_UPLOAD = 2;
inline constexpr int32_t TRANSFER_CONFIG_UPLOAD = 3;
inline constexpr int32_t TRANSFER_CONFIG_DOWNLOAD = 4;
