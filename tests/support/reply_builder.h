/*
 * Starts from a zero-filled datagram with its "MAC:" mark, lets chained setters overwrite fields,
 * and hands the result out as a padded buffer together with its real length. Truncate belongs
 * last: Mac and the numeric setters write without growing the datagram.
 */
#pragma once
// Builds reply datagrams for tests, field by field at the offsets the devices use.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ReplyBuilder {
public:
    ReplyBuilder() : m_bytes(210, 0) { std::memcpy(m_bytes.data(), "MAC:", 4); }

    ReplyBuilder& Mac(std::array<uint8_t, 6> mac) {
        std::memcpy(&m_bytes[4], mac.data(), 6);
        return *this;
    }
    ReplyBuilder& Version(const std::string& text) { return Put(14, text); }
    ReplyBuilder& Status(const std::string& text) { return Put(138, text); }
    ReplyBuilder& Netmask(uint32_t value) { return PutBigEndian(170, value); }
    ReplyBuilder& Gateway(uint32_t value) { return PutBigEndian(174, value); }
    ReplyBuilder& DhcpName(const std::string& text) { return Put(178, text); }
    ReplyBuilder& Time(const std::string& text) { return Put(198, text); }
    // Text is written without a terminator and grows the datagram if needed: 20 characters at
    // offset 198 make it 218 bytes long.
    ReplyBuilder& Put(size_t offset, const std::string& text) {
        if (m_bytes.size() < offset + text.size()) m_bytes.resize(offset + text.size(), 0);
        std::memcpy(&m_bytes[offset], text.data(), text.size());
        return *this;
    }
    ReplyBuilder& Truncate(size_t length) {
        m_bytes.resize(length);
        return *this;
    }

    // The receive buffer as the scan hands it over: the datagram, then zeros up to 1024 bytes.
    std::vector<uint8_t> Buffer() const {
        // A datagram longer than 1024 bytes is cut here, while Size still gives its full length.
        std::vector<uint8_t> buffer(1024, 0);
        std::memcpy(buffer.data(), m_bytes.data(), std::min<size_t>(m_bytes.size(), 1024));
        return buffer;
    }
    size_t Size() const { return m_bytes.size(); }

private:
    // The highest byte goes first: 0xFF000000 at offset 170 puts FF at 170 and zeros at 171 to
    // 173.
    ReplyBuilder& PutBigEndian(size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            m_bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
        return *this;
    }
    std::vector<uint8_t> m_bytes;
};
