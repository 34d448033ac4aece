/*
 * Room hands out free space, growing the block when it is full; the caller writes there and counts
 * the bytes with Commit, and Release trims the block and gives it away.
 */
#include "transfer/growing_buffer.h"

#include <algorithm>

CGrowingBuffer::CGrowingBuffer(size_t limit) : m_limit(limit) {}

CGrowingBuffer::~CGrowingBuffer() = default;

bool CGrowingBuffer::Grow(size_t capacity) {
    // realloc keeps the bytes and, for large blocks, moves pages instead of copying them.
    void* grown = std::realloc(m_bytes.get(), capacity > 0 ? capacity : 1);
    // The old block is still valid and owned here. After a success realloc has already freed or
    // reused it, so the pointer is released, not deleted.
    if (grown == nullptr) return false;
    (void)m_bytes.release();
    m_bytes.reset(static_cast<uint8_t*>(grown));
    m_capacity = capacity;
    return true;
}

uint8_t* CGrowingBuffer::Room(size_t* room) {
    *room = 0;
    if (m_size >= m_limit) return nullptr;
    if (m_size == m_capacity) {
        // With a limit of 100 KiB the capacity goes from 64 KiB straight to 100; testing against
        // half the limit also keeps the doubling from overflowing.
        const size_t doubled = m_capacity > m_limit / 2 ? m_limit : m_capacity * 2;
        if (!Grow(std::min(m_limit, std::max(kFirstBytes, doubled)))) return nullptr;
    }
    *room = m_capacity - m_size;
    return m_bytes.get() + m_size;
}

ConfigBytes CGrowingBuffer::Release() {
    // Without a block, Grow(0) allocates one byte, so that null can only mean failure.
    if (m_capacity != m_size || !m_bytes) {
        if (!Grow(m_size)) return nullptr;
    }
    m_size = 0;
    m_capacity = 0;
    return std::move(m_bytes);
}
