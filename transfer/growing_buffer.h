#pragma once
// A byte buffer that grows with the data written into it, doubling up to a limit, so that a
// declared length costs memory only as its bytes arrive, and that is handed over as it is.
#include <cstddef>
#include <cstdint>

#include "transfer/config_bytes.h"

class CGrowingBuffer {
public:
    static constexpr size_t kFirstBytes = 64 * 1024;

    // Never holds more than `limit` bytes.
    explicit CGrowingBuffer(size_t limit);
    ~CGrowingBuffer();

    // Where the next bytes go, growing the buffer when it is full; `room` receives how many fit
    // there. Null when the limit is reached or memory ran out.
    uint8_t* Room(size_t* room);
    // Counts `count` bytes written at Room.
    void Commit(size_t count) { m_size += count; }
    size_t Size() const { return m_size; }
    size_t Capacity() const { return m_capacity; }
    uint8_t* Data() { return m_bytes.get(); }
    // The bytes written, in a buffer of exactly Size() bytes (a valid buffer also for none);
    // null when memory ran out. The buffer is empty afterwards.
    ConfigBytes Release();

private:
    bool Grow(size_t capacity);

    size_t m_limit;
    size_t m_size = 0;
    size_t m_capacity = 0;
    ConfigBytes m_bytes;
};
