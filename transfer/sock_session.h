#pragma once
// The TCP layer under a device transfer: socket layer start-up and clean-up, one stream socket
// that the caller owns, a logged connect, and block transfers in which every wait is bounded by
// {seconds, 5 microseconds}. Results are 1/0, or byte counts as documented per operation.
#include <cstdint>
#include <functional>

#include "platform/socket_api.h"

class CTransferLog;

class CSockSession {
public:
    // How a ReceiveData call ended, for callers that must tell a closed peer from a silent one.
    enum class ReceiveEnd { Complete, Closed, TimedOut, Failed };

    explicit CSockSession(CTransferLog* log);
    ~CSockSession();

    int Startup();
    int Cleanup();
    // Writes the new socket (or kInvalidSocket) into `s`; 1 when there is a socket.
    int CreateSocket(platform::SOCKET* s);
    int CloseSocket(platform::SOCKET s);
    // Logs "Connecting to  a.b.c.d", then "Connected!" or "ERROR: Connection failed!".
    int Connect(uint32_t address, platform::SOCKET s, uint16_t port);
    // Bytes sent, 0 to length; stops at the first time-out or error.
    int32_t SendData(platform::SOCKET s, const void* data, int32_t length, int32_t seconds);
    // length when complete; the count so far when the peer closed; 0 on a time-out or a receive
    // error; -1 for kInvalidSocket or a failed wait.
    int32_t ReceiveData(platform::SOCKET s, void* buffer, int32_t length, int32_t seconds,
                        ReceiveEnd* end = nullptr);

    // Told the bytes sent so far after every piece that SendData hands to the socket; none: not
    // told.
    void SetSendProgress(std::function<void(int32_t sent)> onSent) { m_onSent = std::move(onSent); }

private:
    CTransferLog* m_pLog;
    std::function<void(int32_t sent)> m_onSent;
};
