#pragma once
// Reads the scan's socket on a thread of its own: every datagram is taken as soon as it arrives
// and kept in memory until the scan thread handles it, so neither the handing over to the list
// nor a hiccup of the scan thread can let the socket's capped receive buffer overflow. The
// reading ends after a quiet second (no datagram for one second), when stopped, or on a failed
// wait; the scan thread takes the datagrams in the order they arrived.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/socket_api.h"

class CReplyReader {
public:
    static constexpr int kBlockDatagrams = 64;

    // Datagrams taken by one receive, in arrival order.
    struct Block {
        std::vector<uint8_t> data;  // kBlockDatagrams buffers of REPLY_BUFFER_SIZE bytes
        platform::ReceivedDatagram received[kBlockDatagrams];
        int count = 0;
        const uint8_t* Datagram(int i) const;
    };

    // At most `capacity` datagrams wait in memory; beyond that the socket's buffer takes them.
    explicit CReplyReader(size_t capacity);
    ~CReplyReader();  // stops and joins the reading thread

    // Starts reading `s` (which must stay open until Join); false when no thread could start.
    bool Start(platform::SOCKET s);
    // The next block, waiting for it; null once reading has ended and every block was taken.
    std::unique_ptr<Block> Next();
    // Gives a handled block back for reuse.
    void Recycle(std::unique_ptr<Block> block);
    // Ends the reading early (shuts the socket down to wake its wait) and joins the thread.
    void Stop();
    // Waits for the reading thread to end by itself.
    void Join();

private:
    void Read();
    std::unique_ptr<Block> TakeFreeBlock();

    const size_t m_capacityBlocks;
    platform::SOCKET m_socket = platform::INVALID_SOCKET;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Block>> m_ready;
    std::vector<std::unique_ptr<Block>> m_free;
    size_t m_blocksOut = 0;  // blocks ready or being handled
    bool m_stop = false;
    bool m_ended = false;
};
