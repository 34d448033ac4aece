#include "transfer/sock_session.h"

#include <algorithm>
#include <string>

#include "platform/address_text.h"
#include "platform/socket_api.h"
#include "platform/socket_layer.h"
#include "transfer/active_sockets.h"
#include "transfer/transfer_log.h"

namespace {

constexpr long kWaitMicroseconds = 5;
// The most one send call is given, so that progress is told at least every 64 KiB.
constexpr int32_t kSendPiece = 64 * 1024;

// A blocking send of a large block could otherwise wait without end for a device that stopped
// reading; with this bound it returns what went out and the next wait decides.
void BoundBlockingSend(platform::SOCKET s, int32_t seconds) {
    platform::SetSendTimeout(s, seconds, kWaitMicroseconds);
}

}  // namespace

CSockSession::CSockSession(CTransferLog* log) : m_pLog(log) {}

CSockSession::~CSockSession() = default;

int CSockSession::Startup() {
    if (platform::CSocketLayer::Startup() == 1) return 1;
    m_pLog->AddLine("Error: WSAStartup() failed!");
    m_pLog->NoteFailure("the socket layer did not start");
    return 0;
}

int CSockSession::Cleanup() {
    if (platform::CSocketLayer::Cleanup() == 1) return 1;
    m_pLog->AddLine("Error: WSACleanup() failed!");
    m_pLog->NoteFailure("the socket layer could not be cleaned up");
    return 0;
}

int CSockSession::CreateSocket(platform::SOCKET* s) {
    platform::SOCKET created = platform::CreateTcpSocket();
    if (created != platform::kInvalidSocket && !CActiveSockets::Add(created)) {
        // The process is exiting: no new transfer starts.
        platform::CloseSocket(created);
        created = platform::kInvalidSocket;
    }
    *s = created;
    if (created == platform::kInvalidSocket) m_pLog->NoteFailure("no socket could be created");
    return created != platform::kInvalidSocket ? 1 : 0;
}

int CSockSession::CloseSocket(platform::SOCKET s) {
    CActiveSockets::Remove(s);
    return platform::CloseSocket(s) == 0 ? 1 : 0;
}

int CSockSession::Connect(uint32_t address, platform::SOCKET s, uint16_t port) {
    const std::string dotted = DottedAddress(address);
    m_pLog->AddLine("Connecting to  " + dotted);
    bool connected = platform::ConnectIPv4(s, platform::Ipv4Endpoint{address, port}) == 0;
    // An abort that came while connecting found nothing to shut down yet.
    if (connected && CActiveSockets::IsAborting()) platform::ShutdownSocket(s);
    m_pLog->AddLine(connected ? "Connected!" : "ERROR: Connection failed!");
    if (!connected) m_pLog->NoteFailure("cannot connect to " + dotted);
    return connected ? 1 : 0;
}

int32_t CSockSession::SendData(platform::SOCKET s, const void* data, int32_t length,
                               int32_t seconds) {
    const auto* bytes = static_cast<const char*>(data);
    int32_t sent = 0;
    if (length > 0) BoundBlockingSend(s, seconds);
    while (sent < length) {
        if (platform::WaitWritable(s, seconds, kWaitMicroseconds) <= 0) {
            m_pLog->NoteFailure("time-out after " + std::to_string(seconds) + " s after " +
                                std::to_string(sent) + " bytes sent");
            break;
        }
        // A bounded piece per call: one call can otherwise take megabytes into the socket
        // buffer and block for seconds, and progress would jump from 0 to 60 %.
        int count = platform::SendSome(s, bytes + sent, std::min(length - sent, kSendPiece));
        if (count <= 0) {  // an error, or nothing accepted: never spin
            m_pLog->NoteFailure("connection closed after " + std::to_string(sent) + " bytes sent");
            break;
        }
        sent += count;
        if (m_onSent) m_onSent(sent);
    }
    return sent;
}

int32_t CSockSession::ReceiveData(platform::SOCKET s, void* buffer, int32_t length, int32_t seconds,
                                  ReceiveEnd* end) {
    ReceiveEnd ignored = ReceiveEnd::Complete;
    ReceiveEnd& how = end != nullptr ? *end : ignored;
    how = ReceiveEnd::Failed;
    if (s == platform::kInvalidSocket) return -1;
    auto* bytes = static_cast<char*>(buffer);
    int32_t got = 0;
    while (got < length) {
        int ready = platform::WaitReadable(s, seconds, kWaitMicroseconds);
        if (ready < 0) return -1;
        if (ready == 0) {
            how = ReceiveEnd::TimedOut;
            m_pLog->NoteFailure("time-out after " + std::to_string(seconds) + " s");
            return 0;  // also when part of the block has arrived
        }
        int count = platform::ReceiveSome(s, bytes + got, length - got);
        if (count == 0) {
            how = ReceiveEnd::Closed;
            m_pLog->NoteFailure("connection closed after " + std::to_string(got) + " bytes");
            return got;
        }
        if (count == platform::kSocketError) {
            m_pLog->NoteFailure("the connection failed after " + std::to_string(got) + " bytes");
            return 0;
        }
        got += count;
    }
    how = ReceiveEnd::Complete;
    return got;
}
