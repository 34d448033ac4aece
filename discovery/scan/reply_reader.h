#pragma once
// Reads the scan's sockets on a thread of its own: every datagram is taken as soon as it arrives
// and kept in memory, stamped with its arrival, until the scan thread handles it, so neither a
// hand-over to the list that waits for a box nor a hiccup of the scan thread can let the socket's
// capped receive buffer overflow. The reading goes on until it is stopped or a wait fails; when
// the scan ends (the quiet second, a cap) is the scan thread's decision.
#include <chrono>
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
    using Clock = std::chrono::steady_clock;
    static constexpr int kBlockDatagrams = 64;

    // Datagrams taken by one receive, in arrival order.
    struct Block {
        std::vector<uint8_t> data;  // kBlockDatagrams buffers of REPLY_BUFFER_SIZE bytes
        platform::ReceivedDatagram received[kBlockDatagrams];
        int count = 0;
        Clock::time_point arrived;  // when the receive took them
        const uint8_t* Datagram(int i) const;
    };

    // At most `capacity` datagrams wait in memory; beyond that the socket's buffer takes them.
    explicit CReplyReader(size_t capacity);
    ~CReplyReader();  // stops and joins the reading thread

    // Starts reading `s` (which must stay open until Stop); false when no thread could start.
    bool Start(platform::SOCKET s) { return Start(std::vector<platform::SOCKET>{s}); }
    // Starts reading every socket of a group that shares the scan's port.
    bool Start(std::vector<platform::SOCKET> sockets);
    // The next block, waiting for it until `deadline`; null when the deadline passed, the
    // reading was stopped, or it ended and every block was taken.
    std::unique_ptr<Block> Next(Clock::time_point deadline);
    // The next block if one is ready now, without waiting; null otherwise.
    std::unique_ptr<Block> TryNext();
    // Gives a handled block back for reuse.
    void Recycle(std::unique_ptr<Block> block);
    // Ends the reading from any thread without waiting for it: the sockets are shut down to wake
    // the reading thread's wait, and that thread leaves at its next look at the flag.
    void RequestStop();
    // RequestStop, then waits for the reading thread to end.
    void Stop();

private:
    void Read();
    // Takes what waits on one socket into a block and hands it on; false when the reading ends.
    bool TakeFrom(platform::SOCKET s, std::unique_ptr<Block>& block);
    std::unique_ptr<Block> TakeFreeBlock();
    bool StopRequested();

    const size_t m_capacityBlocks;
    std::vector<platform::SOCKET> m_sockets;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Block>> m_ready;
    std::vector<std::unique_ptr<Block>> m_free;
    size_t m_blocksOut = 0;  // blocks ready or being handled
    bool m_bStop = false;
    bool m_bEnded = false;
};
