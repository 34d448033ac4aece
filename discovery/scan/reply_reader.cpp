#include "discovery/scan/reply_reader.h"

#include <system_error>

#include "discovery/model/wire_format.h"

namespace {

// How long one wait of the reading thread lasts before it looks at its stop flag again; a stop
// also wakes the wait at once by shutting the socket down.
constexpr long kWaitSeconds = 1;

}  // namespace

const uint8_t* CReplyReader::Block::Datagram(int i) const {
    return data.data() + static_cast<size_t>(i) * REPLY_BUFFER_SIZE;
}

CReplyReader::CReplyReader(size_t capacity)
    : m_capacityBlocks((capacity + kBlockDatagrams - 1) / kBlockDatagrams) {}

CReplyReader::~CReplyReader() { Stop(); }

bool CReplyReader::Start(std::vector<platform::SOCKET> sockets) {
    if (sockets.empty()) return false;
    {
        std::lock_guard lock(m_mutex);  // a stop may be asked for from another thread already
        m_sockets = std::move(sockets);
    }
    try {
        m_thread = std::thread([this] { Read(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

std::unique_ptr<CReplyReader::Block> CReplyReader::TakeFreeBlock() {
    std::unique_lock lock(m_mutex);
    // Wait while the handler is a whole capacity behind; the socket's buffer takes the rest.
    m_changed.wait(lock, [this] { return m_bStop || m_blocksOut < m_capacityBlocks; });
    if (m_bStop) return nullptr;
    ++m_blocksOut;
    if (!m_free.empty()) {
        std::unique_ptr<Block> block = std::move(m_free.back());
        m_free.pop_back();
        block->count = 0;
        return block;
    }
    lock.unlock();
    auto block = std::make_unique<Block>();
    block->data.resize(static_cast<size_t>(kBlockDatagrams) * REPLY_BUFFER_SIZE);
    return block;
}

bool CReplyReader::StopRequested() {
    std::lock_guard lock(m_mutex);
    return m_bStop;
}

bool CReplyReader::TakeFrom(platform::SOCKET s, std::unique_ptr<Block>& block) {
    if (!block) block = TakeFreeBlock();
    if (!block) return false;
    const int got =
        platform::ReceiveWaiting(s, block->data.data(), static_cast<int>(REPLY_BUFFER_SIZE),
                                 kBlockDatagrams, block->received);
    if (got <= 0) return true;
    block->count = got;
    block->arrived = Clock::now();
    std::lock_guard lock(m_mutex);
    m_ready.push_back(std::move(block));
    m_changed.notify_all();
    return true;
}

void CReplyReader::Read() {
    std::unique_ptr<Block> block;
    const auto ready = std::make_unique<bool[]>(m_sockets.size());
    bool reading = true;
    while (reading) {
        if (!block) block = TakeFreeBlock();
        if (!block) break;
        const int count = platform::WaitAnyReadable(m_sockets.data(), m_sockets.size(),
                                                    kWaitSeconds, 0, ready.get());
        // A shut-down socket reads as empty datagrams for ever: the flag is looked at after
        // every wake, before anything is read.
        if (StopRequested() || count < 0) break;
        for (size_t i = 0; reading && count > 0 && i < m_sockets.size(); ++i) {
            if (ready[i]) reading = TakeFrom(m_sockets[i], block);
        }
    }
    std::lock_guard lock(m_mutex);
    if (block) --m_blocksOut;
    m_bEnded = true;
    m_changed.notify_all();
}

std::unique_ptr<CReplyReader::Block> CReplyReader::Next(Clock::time_point deadline) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_until(lock, deadline,
                         [this] { return !m_ready.empty() || m_bEnded || m_bStop; });
    if (m_bStop || m_ready.empty()) return nullptr;
    std::unique_ptr<Block> block = std::move(m_ready.front());
    m_ready.pop_front();
    return block;
}

std::unique_ptr<CReplyReader::Block> CReplyReader::TryNext() { return Next(Clock::now()); }

void CReplyReader::Recycle(std::unique_ptr<Block> block) {
    if (!block) return;
    std::lock_guard lock(m_mutex);
    --m_blocksOut;
    m_free.push_back(std::move(block));
    m_changed.notify_all();
}

void CReplyReader::RequestStop() {
    std::lock_guard lock(m_mutex);
    if (!m_bStop && !m_bEnded) {
        for (platform::SOCKET s : m_sockets) platform::ShutdownSocket(s);
    }
    m_bStop = true;
    m_changed.notify_all();
}

void CReplyReader::Stop() {
    RequestStop();
    if (m_thread.joinable()) m_thread.join();
}
