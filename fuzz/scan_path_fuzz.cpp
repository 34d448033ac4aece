// The scan's path for datagrams of any content and length: sent over loopback UDP, taken off the
// socket by the reply reader, turned into records by the collector and handed in batches to a
// device table, which sorts, replaces by MAC and renders every cell. Input: records of a 2-byte
// little-endian length and that many datagram bytes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "discovery/model/device_list_sink.h"
#include "discovery/model/device_table.h"
#include "discovery/scan/reply_collector.h"
#include "discovery/scan/reply_reader.h"
#include "platform/message_box.h"
#include "platform/socket_api.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr size_t kMaxDatagrams = 256;

// Fills a device table as a window's list would, reading every text of every row.
class TableSink : public CDeviceListSink {
public:
    bool Clear() override {
        m_table.Clear();
        return true;
    }
    bool AddDevice(std::unique_ptr<CDeviceInfo> device) override {
        m_table.AddDevice(std::move(device));
        return true;
    }
    bool ScanStarted() override { return true; }
    bool ScanEnded() override { return true; }
    size_t Render() {
        size_t total = 0;
        for (int row = 0; row < m_table.RowCount(); ++row) {
            for (int column = 0; column < CDeviceTable::kColumnCount; ++column) {
                total += m_table.CellText(row, column).size();
            }
        }
        return total;
    }
    void Sort(int column) { m_table.SortByColumn(column); }

private:
    CDeviceTable m_table;
};

struct Sockets {
    platform::SOCKET receiver = platform::kInvalidSocket;
    platform::SOCKET sender = platform::kInvalidSocket;
    platform::Ipv4Endpoint to;
};

const Sockets& LoopbackSockets() {
    static const Sockets sockets = [] {
        Sockets s;
        s.receiver = platform::CreateUdpSocket();
        s.sender = platform::CreateUdpSocket();
        platform::BindIPv4(s.receiver, {kLoopback, 0});
        platform::SetReceiveBufferSize(s.receiver, 4 * 1024 * 1024);
        s.to = platform::LocalEndpoint(s.receiver);
        return s;
    }();
    return sockets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::CMessageBox::SetHook([](const std::string&, platform::MessageIcon) {});
        return true;
    }();
    (void)quiet;
    const Sockets& sockets = LoopbackSockets();
    if (sockets.receiver == platform::kInvalidSocket || sockets.to.port == 0) return 0;

    CReplyReader reader(64);  // one block: the rest waits in the socket, as in a busy scan
    if (!reader.Start(sockets.receiver)) return 0;
    size_t sent = 0;
    while (size >= 2 && sent < kMaxDatagrams) {
        size_t length = data[0] | static_cast<size_t>(data[1]) << 8;
        data += 2;
        size -= 2;
        length = length < size ? length : size;
        platform::SendTo(sockets.sender, data, static_cast<int>(length), sockets.to);
        data += length;
        size -= length;
        ++sent;
    }
    TableSink sink;
    CReplyCollector collector(reader, sink, std::chrono::milliseconds(20));
    collector.Run();
    reader.Stop();
    size_t total = sink.Render();
    sink.Sort(CDeviceTable::kColumnTime);
    total += sink.Render();
    volatile size_t keep = total;  // keeps the texts from being optimised away
    (void)keep;
    return 0;
}
