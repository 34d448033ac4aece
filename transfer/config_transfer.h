#pragma once
// Configuration exchanges over a connected transfer socket. Download sends the request, checks
// the reply header, receives the payload, proves its byte sum and descrambles it into a new
// buffer (1), or gives 0 and no data. Upload transfers nothing and gives 1.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/socket_api.h"
#include "transfer/config_bytes.h"

class CSockSession;
class CTransferLog;

class CConfigTransfer {
public:
    // The longest configuration a device may declare: real ones hold kilobytes, so 256 MiB is
    // far above them, while a declared 2 GiB is refused before anything is received.
    static constexpr uint32_t kDeclaredLengthMax = 256u << 20;

    explicit CConfigTransfer(CTransferLog* log);
    ~CConfigTransfer();

    // On 1, `data` holds exactly `length` configuration bytes; on 0 it is left empty. Memory
    // grows with the bytes received; a payload slower than CPayloadReceiver's floor, or longer
    // than its whole-download bound, ends it, and so does a declared length above the bound.
    int Download(platform::SOCKET s, CSockSession& session, ConfigBytes* data, int32_t* length);
    int Upload(platform::SOCKET s, CSockSession& session, const uint8_t* data, int32_t length);

    // Sum of the bytes as unsigned values, modulo 2^32.
    static uint32_t Checksum(const uint8_t* data, size_t count);
    // Byte i becomes 255 - ((byte + key * i) mod 256), in place.
    static void Descramble(uint8_t* data, size_t count, uint32_t key);

private:
    CTransferLog* m_pLog;
};
