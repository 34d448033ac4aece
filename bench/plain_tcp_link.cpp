/*
 * Times one bulk transfer over loopback TCP in each direction, with the file I/O inside the timed
 * span. A run opens its own listener, starts one thread for the accepting end, connects from the
 * calling thread and returns the elapsed seconds. The end of the data is marked by closing the
 * stream, not by a length, so the receiving side reads until recv reports the close.
 */
#include "bench/plain_tcp_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A listening socket on 127.0.0.1 with an ephemeral port.
int Listen(uint16_t* port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    // sin_port is still 0 here, so bind picks a free port and getsockname reads it back into addr.
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(s, 1) != 0 || getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        throw std::runtime_error("plain TCP: cannot listen on loopback");
    }
    *port = ntohs(addr.sin_port);
    return s;
}

int Connect(uint16_t port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        throw std::runtime_error("plain TCP: cannot connect");
    }
    return s;
}

void SendAll(int s, const uint8_t* data, size_t length) {
    while (length > 0) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the process.
        const ssize_t sent = send(s, data, length, MSG_NOSIGNAL);
        if (sent <= 0) throw std::runtime_error("plain TCP: send failed");
        data += sent;
        length -= static_cast<size_t>(sent);
    }
}

// Receives until the peer closes; into `keep` when given, else into a scratch buffer.
size_t ReceiveAll(int s, std::vector<uint8_t>* keep) {
    std::vector<uint8_t> scratch(1 << 20);
    size_t total = 0;
    for (;;) {
        uint8_t* target = scratch.data();
        size_t room = scratch.size();
        if (keep != nullptr) {
            // Grow before the buffer is full: recv with no room would return 0 and look like the
            // peer's close.
            if (total == keep->size()) keep->resize(keep->size() + (1 << 20));
            target = keep->data() + total;
            room = keep->size() - total;
        }
        const ssize_t got = recv(s, target, room, 0);
        if (got <= 0) break;
        total += static_cast<size_t>(got);
    }
    // Cut off the unused tail of the last 1 MiB step.
    if (keep != nullptr) keep->resize(total);
    return total;
}

}  // namespace

double CPlainTcpLink::Upload(const std::string& path) {
    uint16_t port = 0;
    const int listener = Listen(&port);
    std::thread receiver([listener] {
        const int s = accept(listener, nullptr, nullptr);
        if (s >= 0) {
            ReceiveAll(s, nullptr);
            close(s);
        }
    });
    const auto start = Clock::now();
    // Opened at the end so that tellg gives the size; the clock already runs, so reading the file
    // counts.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> data(static_cast<size_t>(file.tellg()));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    const int s = Connect(port);
    SendAll(s, data.data(), data.size());
    // Ends the stream while the socket stays open; without it the receiver would wait for more
    // data and the join below would not return.
    shutdown(s, SHUT_WR);
    // Joined before the clock stops, so the time covers the last byte's receipt, not just its
    // handover to the kernel.
    receiver.join();
    const auto end = Clock::now();
    close(s);
    close(listener);
    return std::chrono::duration<double>(end - start).count();
}

double CPlainTcpLink::Download(size_t bytes, const std::string& path) {
    uint16_t port = 0;
    const int listener = Listen(&port);
    const std::vector<uint8_t> payload(bytes, 0x5A);
    // The thread borrows payload, which must outlive it: the join below comes before the return.
    std::thread sender([listener, &payload] {
        const int s = accept(listener, nullptr, nullptr);
        if (s >= 0) {
            SendAll(s, payload.data(), payload.size());
            close(s);
        }
    });
    const auto start = Clock::now();
    const int s = Connect(port);
    std::vector<uint8_t> received;
    received.reserve(bytes);  // the tool also knows the length before the payload
    ReceiveAll(s, &received);
    // Written and synced as the tool saves a configuration, so both pay for the same disk work.
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    size_t written = 0;
    while (file >= 0 && written < received.size()) {
        const ssize_t put = write(file, received.data() + written, received.size() - written);
        if (put <= 0) break;
        written += static_cast<size_t>(put);
    }
    if (file >= 0) {
        fsync(file);
        close(file);
    }
    const auto end = Clock::now();
    sender.join();
    close(s);
    close(listener);
    return std::chrono::duration<double>(end - start).count();
}
