#pragma once
// The two sequences of a transfer job and the connection brackets around an exchange. Each
// closes the socket it created, cleans up the socket layer it started and frees its buffers.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "transfer/config_bytes.h"

class CDeviceInfo;
class CTransferLog;

// Reads the file and sends it; 1 when the exchange succeeded.
int RunUpload(const CDeviceInfo& device, const std::string& path, int32_t mode, CTransferLog& log);
// Sends bytes already in memory, as RunUpload does once the file is read; 1 when the exchange
// succeeded. An image too large for the header's length field is refused with a line.
int RunUploadImage(const CDeviceInfo& device, const std::vector<uint8_t>& image, int32_t mode,
                   CTransferLog& log);
// Fetches the configuration and writes it to the file; 1 when the file was written.
int RunDownload(const CDeviceInfo& device, const std::string& path, int32_t mode,
                CTransferLog& log);

// Both return 0 when the socket layer did not start, else the result of its clean-up.
// `exchangeResult` (optional) receives the exchange's own result, 0 when it did not run.
int UploadToDevice(uint32_t address, const uint8_t* data, int32_t length, int32_t mode,
                   CTransferLog& log, int* exchangeResult = nullptr);
int DownloadFromDevice(uint32_t address, ConfigBytes* data, int32_t* length, int32_t mode,
                       CTransferLog& log);
