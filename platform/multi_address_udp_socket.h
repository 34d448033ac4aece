#pragma once
// A UDP port that receives on every local address and sends each datagram from a local address
// chosen per datagram, so that one process can answer as several hosts. Linux keeps one socket
// and names the source with IP_PKTINFO; Windows has no such send option on older stacks, so there
// each source address gets a socket of its own on the same port, opened on first use.
// Not thread-safe: one thread uses it between Open and Close.
#include <cstdint>
#include <map>

#include "platform/socket_api.h"

namespace platform {

class CMultiAddressUdpSocket {
public:
    CMultiAddressUdpSocket() = default;
    CMultiAddressUdpSocket(const CMultiAddressUdpSocket&) = delete;
    CMultiAddressUdpSocket& operator=(const CMultiAddressUdpSocket&) = delete;
    ~CMultiAddressUdpSocket();

    // Binds `bindAddress`:`port` (host order; port 0 takes any free one). False on failure, with
    // LastSocketErrorText telling why.
    bool Open(uint32_t bindAddress, uint16_t port, int sendBufferBytes);
    void Close();
    uint16_t Port() const { return m_port; }

    // Waits up to `milliseconds` for a datagram on any address: >0 ready, 0 none, kSocketError.
    int WaitReadable(int milliseconds);
    // Takes one datagram that is already waiting: its length, or kSocketError when none waits
    // (or it did not fit `length`).
    int ReceiveWaiting(void* buffer, int length, Ipv4Endpoint* from);
    // ReceiveWaiting that also gives the address the datagram was sent to (host order; 0 where
    // the system does not say).
    int ReceiveWaiting(void* buffer, int length, Ipv4Endpoint* from, uint32_t* destination);
    // Asks for a receive buffer of `bytes`, beyond the system's cap where the privilege allows.
    void RequestReceiveBuffer(int bytes);
    // Sends one datagram from `source` (host order; 0 lets the system choose): the bytes sent,
    // or kSocketError.
    int SendFrom(const void* data, int length, uint32_t source, const Ipv4Endpoint& to);

private:
    SOCKET SourceSocket(uint32_t source);

    SOCKET m_socket = kInvalidSocket;
    uint16_t m_port = 0;
    int m_sendBufferBytes = 0;
    std::map<uint32_t, SOCKET> m_sources;  // the sockets of single source addresses, if any
};

}  // namespace platform
