/*
 * Plays the device's end of one TCP connection. Run reads a fixed 56-byte header and, by its text,
 * either takes in a firmware image and answers with status words or sends the scrambled
 * configuration; the device's transfer settings decide where it misbehaves. Socket traffic goes
 * through ReadExact and WriteAll, which wait in short slices so that the shared stop flag and the
 * idle limit take effect. Progress is reported through the event sink, and the socket is still
 * open when Run returns.
 */
#include "devsim/sim_tcp_connection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "devsim/sim_protocol.h"

namespace {

// The device side of the transfer formats, written here on purpose: the simulator shares no
// protocol code with the tool.
constexpr size_t kHeaderSize = 56;
// The length is a little-endian 32-bit number in the last four bytes of the header, 52 to 55.
constexpr size_t kLengthOffset = 52;
const char kFirmwareText[] = "ZIZE QUORVELIN FIRMWARE";
const char kRequestText[] = "ZIZE QUORVELIN CONFIGURATION DOWNLOAD REQUEST";
const char kReplyText[] = "ZIZE QUORVELIN CONFIGURATION DOWNLOAD";

// The scrambled configuration data and its byte sum, as the device sends them.
struct ScrambledConfiguration {
    std::vector<uint8_t> data;
    // Sum of the scrambled bytes, not the plain ones, modulo 2^32.
    uint32_t sum = 0;
};

// Scrambling a large configuration takes a while: each configuration and key is prepared once
// and shared by every connection, so a download measures the transfer, not the device.
std::shared_ptr<const ScrambledConfiguration> Scrambled(
    const std::shared_ptr<const std::vector<uint8_t>>& plain, uint32_t key) {
    static std::mutex mutex;
    static std::map<std::pair<const void*, uint32_t>,
                    std::pair<std::shared_ptr<const std::vector<uint8_t>>,
                              std::shared_ptr<const ScrambledConfiguration>>>
        cache;
    // Held while scrambling too, so connections asking for the same configuration at once wait for
    // the first one's result instead of repeating the work.
    std::lock_guard lock(mutex);
    // The key holds the address of the plain data, not its content, so equal configurations in
    // separate vectors get separate entries. `plain` must not be null.
    auto& entry = cache[{plain.get(), key}];
    if (!entry.second) {
        // scrambled = 255 - plain - key * i (mod 256): the tool's descrambling gives `plain`.
        auto scrambled = std::make_shared<ScrambledConfiguration>();
        scrambled->data.resize(plain->size());
        for (size_t i = 0; i < plain->size(); ++i) {
            // Only the low byte counts, so the wrap of the 32-bit product does no harm. With key
            // 3, i = 100 and plain byte 65: 300 mod 256 = 44, and 255 - 65 - 44 = 146 is sent.
            const auto product = static_cast<uint8_t>(key * static_cast<uint32_t>(i));
            scrambled->data[i] = static_cast<uint8_t>(255 - (*plain)[i] - product);
            scrambled->sum += scrambled->data[i];
        }
        entry = {plain, std::move(scrambled)};  // keeping `plain` keeps its address unique
    }
    return entry.second;
}
constexpr int kIdleMs = 15000;  // longest silence of the tool that a connection waits out
constexpr long kSliceMs = 100;  // waits are cut into slices so that Stop is seen quickly
// The most one receive call asks for, which also keeps the size within an int.
constexpr size_t kChunk = 1 << 20;

uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void WriteLe32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string Hex32(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

}  // namespace

// The stop flag is kept by reference, so it must outlive the connection. m_who is built from
// m_device because the parameter has been moved from by then.
CSimTcpConnection::CSimTcpConnection(platform::SOCKET s, SimDevice device,
                                     const std::atomic<bool>& stop, EventSink events)
    : m_socket(s),
      m_device(std::move(device)),
      m_bStop(stop),
      m_events(std::move(events)),
      m_who("ip=" + sim::AddressText(m_device.ip) + " mac=" + sim::MacText(m_device.mac)) {}

CSimTcpConnection::~CSimTcpConnection() = default;

void CSimTcpConnection::Event(const std::string& what) {
    if (m_events) m_events(what + " " + m_who);
}

// Complete means all `length` bytes arrived, Closed that the tool closed first, Failed covers
// stop, socket errors and too long a silence. `got` is right in each case, so callers can use a
// partial read.
CSimTcpConnection::Read CSimTcpConnection::ReadExact(uint8_t* buffer, size_t length, size_t* got) {
    *got = 0;
    int idleMs = 0;
    while (*got < length) {
        if (m_bStop.load()) return Read::Failed;
        int ready = platform::WaitReadable(m_socket, 0, kSliceMs * 1000);
        if (ready < 0) return Read::Failed;
        if (ready == 0) {
            // Only silence in a row counts: 150 empty slices of 100 ms reach the limit, and any
            // received data starts the count again.
            idleMs += static_cast<int>(kSliceMs);
            if (idleMs >= kIdleMs) return Read::Failed;
            continue;
        }
        idleMs = 0;
        const size_t want = std::min(length - *got, kChunk);
        int count = platform::ReceiveSome(m_socket, buffer + *got, static_cast<int>(want));
        if (count == 0) return Read::Closed;
        if (count < 0) return Read::Failed;
        *got += static_cast<size_t>(count);
    }
    return Read::Complete;
}

// False means that an unknown part of the data may have been sent, so callers give up the
// connection. Waiting follows the same slices and idle limit as ReadExact.
bool CSimTcpConnection::WriteAll(const uint8_t* data, size_t length) {
    size_t sent = 0;
    int idleMs = 0;
    while (sent < length) {
        if (m_bStop.load()) return false;
        int ready = platform::WaitWritable(m_socket, 0, kSliceMs * 1000);
        if (ready < 0) return false;
        if (ready == 0) {
            idleMs += static_cast<int>(kSliceMs);
            if (idleMs >= kIdleMs) return false;
            continue;
        }
        idleMs = 0;
        // Small pieces: a blocking send never waits long for a tool that stopped reading.
        const size_t piece = std::min(length - sent, size_t{64 * 1024});
        int count = platform::SendSome(m_socket, data + sent, static_cast<int>(piece));
        if (count <= 0) return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

// Sleeps in 10 ms steps and returns false only when stop was requested. With 0 milliseconds it
// just checks the flag.
bool CSimTcpConnection::Pause(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (m_bStop.load()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !m_bStop.load();
}

// Keeps the connection open after the last bytes, since closing with unread input can reset a TCP
// connection and lose data still on its way. It also ends on stop, on an error or after kIdleMs of
// silence.
void CSimTcpConnection::WaitForClose() {
    uint8_t scratch[256];
    size_t got = 0;
    // Whatever else the tool sends is read and dropped until it closes.
    while (ReadExact(scratch, sizeof scratch, &got) == Read::Complete) {
    }
}

// Serves a single request, then returns to the caller.
void CSimTcpConnection::Run() {
    uint8_t header[kHeaderSize] = {};
    size_t got = 0;
    Read read = ReadExact(header, kHeaderSize, &got);
    if (read != Read::Complete) {
        // Only a clean close before the first byte is "tcp-empty". A tool that connects and stays
        // silent until the idle limit gives "tcp-short-header got=0".
        if (read == Read::Closed && got == 0) {
            Event("tcp-empty");
        } else {
            Event("tcp-short-header got=" + std::to_string(got));
        }
        return;
    }
    // sizeof includes the NUL, so the text has to end exactly there and a longer text with the
    // same beginning does not match.
    if (std::memcmp(header, kFirmwareText, sizeof kFirmwareText) == 0) {
        ServeFirmware(header);
    } else if (std::memcmp(header, kRequestText, sizeof kRequestText) == 0) {
        ServeConfiguration();
    } else {
        Event("tcp-unknown-header");
    }
}

void CSimTcpConnection::ServeFirmware(const uint8_t* header) {
    // The reserved bytes between the text and the length must be 0.
    for (size_t i = sizeof kFirmwareText; i < kLengthOffset; ++i) {
        if (header[i] != 0) {
            Event("tcp-firmware-bad-header");
            return;
        }
    }
    // Taken as declared, up to 4 GiB. The image is read in pieces of at most kChunk, so a large
    // value costs no memory by itself.
    const uint32_t length = ReadLe32(header + kLengthOffset);
    const SimTransferBehaviour& behaviour = m_device.transfer;
    std::ofstream store;
    std::string storePath;
    if (!behaviour.storeDirectory.empty()) {
        storePath =
            behaviour.storeDirectory + "/firmware-" + sim::AddressText(m_device.ip) + ".bin";
        store.open(storePath, std::ios::binary | std::ios::trunc);
    }
    std::vector<uint8_t> chunk(std::min<size_t>(length, kChunk));
    uint32_t sum = 0;
    size_t received = 0;
    // A length of 2500000 is read as 1048576, 1048576 and 402848 bytes. With length 0 the loop is
    // skipped and the statuses still follow, with a sum of 0.
    while (received < length) {
        const size_t want = std::min<size_t>(length - received, kChunk);
        size_t got = 0;
        Read read = ReadExact(chunk.data(), want, &got);
        // Counted and stored before the result is checked, so the bytes of a broken transfer are
        // kept as well.
        for (size_t i = 0; i < got; ++i) sum += chunk[i];
        if (store) store.write(reinterpret_cast<const char*>(chunk.data()), static_cast<long>(got));
        received += got;
        // A transfer that ends early gets no status at all.
        if (read != Read::Complete) {
            Event("tcp-firmware-short length=" + std::to_string(length) +
                  " got=" + std::to_string(received));
            return;
        }
    }
    // Closed before the event is raised, so whoever reacts to the line finds the data flushed to
    // the file.
    if (store) store.close();
    Event("tcp-firmware length=" + std::to_string(length) + " sum=" + Hex32(sum) +
          (storePath.empty() ? "" : " file=" + storePath));
    if (behaviour.closeInsteadOfStatus) {
        Event("tcp-status-close");
        // Returns without WaitForClose, so the tool gets no status and no further wait.
        return;
    }
    for (const SimStatusReply& reply : behaviour.statuses) {
        // Each delay counts from the end of the previous status, so the delays add up.
        if (!Pause(reply.delayMs)) return;
        if (!WriteAll(reply.bytes, sizeof reply.bytes)) return;
        char bytes[16];
        std::snprintf(bytes, sizeof bytes, "%02x%02x%02x%02x", reply.bytes[0], reply.bytes[1],
                      reply.bytes[2], reply.bytes[3]);
        Event(std::string("tcp-status bytes=") + bytes);
    }
    WaitForClose();
}

void CSimTcpConnection::ServeConfiguration() {
    const SimTransferBehaviour& behaviour = m_device.transfer;
    const auto scrambled = Scrambled(behaviour.configuration, behaviour.key);
    // Payload: checksum and key, then the scrambled data.
    uint8_t prefix[8];
    // The checksum covers the scrambled data only, not the key beside it. badChecksum makes it
    // wrong by exactly one.
    WriteLe32(prefix, scrambled->sum + (behaviour.badChecksum ? 1u : 0u));
    WriteLe32(prefix + 4, behaviour.key);
    const size_t payloadSize = sizeof prefix + scrambled->data.size();

    uint8_t header[kHeaderSize] = {};
    std::memcpy(header, kReplyText, sizeof kReplyText);
    // Overwrites the NUL after the 37-character text, at index 37, so the text no longer ends
    // where it should.
    if (behaviour.badReplyTerminator) header[sizeof kReplyText - 1] = '!';
    // An override changes only the number in the header; the bytes sent stay the same, so it can
    // promise more or less than arrives.
    const auto declared = behaviour.declaredLength.value_or(static_cast<uint32_t>(payloadSize));
    WriteLe32(header + kLengthOffset, declared);
    Event("tcp-config-request length=" + std::to_string(payloadSize));
    if (!WriteAll(header, kHeaderSize)) return;

    // Sends payload bytes [from, to) out of the prefix and the data.
    auto writeRange = [&](size_t from, size_t to) {
        // With 1000 data bytes the payload is 1008. A stall splits it at 504: the first call sends
        // the 8 prefix bytes and data 0 to 495, the second starts at data offset 504 - 8 = 496. A
        // range that ends inside the prefix sends no data.
        if (from < sizeof prefix) {
            const size_t end = std::min(to, sizeof prefix);
            if (!WriteAll(prefix + from, end - from)) return false;
            from = end;
        }
        if (from >= to) return true;
        return WriteAll(scrambled->data.data() + (from - sizeof prefix), to - from);
    };
    size_t toSend = payloadSize;
    // Negative means no cut, and 0 sends the header alone. A value at or beyond the payload size
    // has no effect.
    if (behaviour.cutPayloadAfter >= 0) {
        toSend = std::min(toSend, static_cast<size_t>(behaviour.cutPayloadAfter));
    }
    // Without a stall the first part is everything, and the second writeRange gets an empty range
    // and sends nothing.
    const size_t firstPart = behaviour.stallMs > 0 ? toSend / 2 : toSend;
    if (!writeRange(0, firstPart)) return;
    if (behaviour.stallMs > 0) {
        Event("tcp-config-stall ms=" + std::to_string(behaviour.stallMs));
        if (!Pause(behaviour.stallMs)) return;
    }
    if (!writeRange(firstPart, toSend)) return;
    if (toSend < payloadSize) {
        Event("tcp-config-cut sent=" + std::to_string(toSend));
        // No WaitForClose after a cut: the tool should see the connection end before the declared
        // length has arrived.
        return;
    }
    Event("tcp-config-sent length=" + std::to_string(payloadSize));
    WaitForClose();
}
