#pragma once
// A sequence kept in chunks of a few hundred elements: indexing walks the chunk sizes, and an
// insertion or removal in the middle moves at most one chunk, so filling a sorted list of
// thousands of rows costs about the same per row as filling a short one.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <typename T>
class CChunkedVector {
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T& operator[](size_t index) {
        auto [chunk, offset] = Locate(index);
        return m_chunks[chunk][offset];
    }
    const T& operator[](size_t index) const {
        auto [chunk, offset] = Locate(index);
        return m_chunks[chunk][offset];
    }

    void clear() {
        m_chunks.clear();
        m_size = 0;
    }

    void insert(size_t index, T value) {
        if (m_chunks.empty()) m_chunks.emplace_back();
        size_t chunk = 0;
        size_t offset = index;
        // An index at the end goes into the last chunk; any other into the chunk that holds it.
        while (chunk + 1 < m_chunks.size() && offset >= m_chunks[chunk].size()) {
            offset -= m_chunks[chunk].size();
            ++chunk;
        }
        std::vector<T>& target = m_chunks[chunk];
        target.insert(target.begin() + static_cast<std::ptrdiff_t>(offset), std::move(value));
        ++m_size;
        if (target.size() >= 2 * kChunkSize) Split(chunk);
    }

    void push_back(T value) { insert(m_size, std::move(value)); }

    void erase(size_t index) {
        auto [chunk, offset] = Locate(index);
        std::vector<T>& target = m_chunks[chunk];
        target.erase(target.begin() + static_cast<std::ptrdiff_t>(offset));
        if (target.empty()) m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(chunk));
        --m_size;
    }

    // The first index whose element `after(element)` holds for, given that the elements for
    // which it holds form a suffix (the partition point of a sorted sequence).
    template <typename After>
    size_t PartitionPoint(After after) const {
        // First the chunk whose last element is after, then the place inside it.
        auto chunk =
            std::partition_point(m_chunks.begin(), m_chunks.end(),
                                 [&](const std::vector<T>& c) { return !after(c.back()); });
        size_t index = 0;
        for (auto it = m_chunks.begin(); it != chunk; ++it) index += it->size();
        if (chunk == m_chunks.end()) return index;
        auto inside = std::partition_point(chunk->begin(), chunk->end(),
                                           [&](const T& element) { return !after(element); });
        return index + static_cast<size_t>(inside - chunk->begin());
    }

    // Moves every element out, in order (for a sort), and back in.
    std::vector<T> TakeAll() {
        std::vector<T> all;
        all.reserve(m_size);
        for (std::vector<T>& chunk : m_chunks) {
            for (T& element : chunk) all.push_back(std::move(element));
        }
        clear();
        return all;
    }
    void Assign(std::vector<T> all) {
        clear();
        for (size_t begin = 0; begin < all.size(); begin += kChunkSize) {
            const size_t end = std::min(all.size(), begin + kChunkSize);
            m_chunks.emplace_back(
                std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(begin)),
                std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(end)));
        }
        m_size = all.size();
    }

    template <typename Visit>
    void ForEach(Visit visit) const {
        size_t index = 0;
        for (const std::vector<T>& chunk : m_chunks) {
            for (const T& element : chunk) visit(index++, element);
        }
    }

private:
    static constexpr size_t kChunkSize = 256;

    std::pair<size_t, size_t> Locate(size_t index) const {
        size_t chunk = 0;
        while (index >= m_chunks[chunk].size()) {
            index -= m_chunks[chunk].size();
            ++chunk;
        }
        return {chunk, index};
    }

    void Split(size_t chunk) {
        std::vector<T>& full = m_chunks[chunk];
        std::vector<T> upper(
            std::make_move_iterator(full.begin() + static_cast<std::ptrdiff_t>(kChunkSize)),
            std::make_move_iterator(full.end()));
        full.erase(full.begin() + static_cast<std::ptrdiff_t>(kChunkSize), full.end());
        m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(chunk) + 1,
                        std::move(upper));
    }

    std::vector<std::vector<T>> m_chunks;
    size_t m_size = 0;
};
