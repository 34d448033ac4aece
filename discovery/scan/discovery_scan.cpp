#include "discovery/scan/discovery_scan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "discovery/model/device_info.h"
#include "discovery/scan/reply_collector.h"
#include "discovery/scan/reply_reader.h"
#include "discovery/scan/scan_limits.h"
#include "discovery/scan/scan_rounds.h"
#include "platform/byte_order.h"
#include "platform/endpoints.h"
#include "platform/interface_socket.h"
#include "platform/secret_memory.h"
#include "platform/secret_scope.h"
#include "platform/shared_port_sockets.h"
#include "platform/socket_api.h"
#include "platform/socket_handle.h"
#include "platform/worker_thread.h"

std::atomic<int> g_scanBusy{0};
ScanParams g_scanParams;

namespace {

// Room for the replies of a whole /16 answering at once (65,534 datagrams of about 768 bytes each
// as the kernel counts them, which doubles the request), so that a reader thread that loses the
// cores for a moment loses no reply; the system may cap it lower.
constexpr int kReceiveBufferBytes = 32 * 1024 * 1024;
// Replies kept in memory at most (about 1 KiB each) while the list catches up.
constexpr size_t kWaitingRepliesMax = 64 * 1024;

// The test seam's receive room; zero: the scan's own.
struct ReceiveRoom {
    std::atomic<int> bufferBytes{0};
    std::atomic<size_t> waitingReplies{0};
    std::atomic<int> sharingSockets{0};
};

// The receive room one scan has: its buffer per socket and how many more sockets share its port.
struct ScanReceiveRoom {
    int bufferBytes = 0;
    int extraSockets = 0;
};

// How many more sockets on the port make up for a receive buffer the system capped at
// `grantedBytes` (as the system reports it, which is twice the request it took).
int ExtraSocketsFor(int grantedBytes) {
    const long long wanted = 2LL * kReceiveBufferBytes;
    if (grantedBytes <= 0 || grantedBytes >= wanted) return 0;
    const long long sockets = (wanted + grantedBytes - 1) / grantedBytes;
    return static_cast<int>(
        std::min<long long>(sockets - 1, platform::CSharedPortSockets::kExtraMax));
}

ReceiveRoom& Room() {
    static auto* room = new ReceiveRoom;  // never destroyed, like the state below
    return *room;
}

// The socket of the running scan, so that Abort can wake its wait, and the last failure.
struct ActiveScan {
    std::mutex mutex;
    platform::SOCKET socket = platform::kInvalidSocket;
    CReplyReader* reader = nullptr;  // while it runs
    bool aborted = false;
    std::string lastFailure;
    std::string lastLimit;
    std::string consoleLine;
};

// Never destroyed: a scan thread may still end while static objects are torn down.
ActiveScan& Active() {
    static auto* active = new ActiveScan;
    return *active;
}

// Keeps core dumps off from the moment a password is handed to Start until the scan thread has
// wiped the request that carries it.
std::unique_ptr<platform::CSecretScope>& PasswordHold() {
    static auto* hold = new std::unique_ptr<platform::CSecretScope>;
    return *hold;
}

void SetFailure(std::string text) {
    std::lock_guard lock(Active().mutex);
    Active().lastFailure = std::move(text);
}

// The line the tool writes on its standard output for this failure; the front end writes it.
void SetConsoleLine(std::string line) {
    std::lock_guard lock(Active().mutex);
    Active().consoleLine = std::move(line);
}

std::string FailureText(const std::string& what) {
    return what + ": " + platform::LastSocketErrorText();
}

// Makes the socket reachable for Abort; false when the scan was aborted already.
bool Register(platform::SOCKET s) {
    std::lock_guard lock(Active().mutex);
    if (Active().aborted) return false;
    Active().socket = s;
    return true;
}

void Unregister() {
    std::lock_guard lock(Active().mutex);
    Active().socket = platform::kInvalidSocket;
}

// Makes the reader reachable for Abort; false (nothing to start) when the scan was aborted.
bool RegisterReader(CReplyReader* reader) {
    std::lock_guard lock(Active().mutex);
    if (Active().aborted) return false;
    Active().reader = reader;
    return true;
}

void UnregisterReader() {
    std::lock_guard lock(Active().mutex);
    Active().reader = nullptr;
}

// Why the listening ended early, for LastLimit; empty when it ended as a scan should.
std::string LimitText(CReplyCollector::End end) {
    switch (end) {
        case CReplyCollector::End::TimeLimit:
            return "scan stopped after listening for " +
                   std::to_string(CScanLimits::ListeningTimeMax().count()) + " ms";
        case CReplyCollector::End::RecordLimit:
            return "scan stopped after " + std::to_string(CScanLimits::RecordsMax()) + " replies";
        default:
            return "";
    }
}

bool Aborted() {
    std::lock_guard lock(Active().mutex);
    return Active().aborted;
}

// One round: send the request as the rounds plan it (or the sweep's requests), handing over
// replies while a paced search waits between requests, then listen until the quiet second after
// the last request. False when the scan is to end (a failure, a bound, an abort or the list has
// gone).
bool Round(CReplyCollector& collector, const uint8_t* request, CScanRounds& rounds, bool sweep) {
    std::optional<CReplyCollector::End> end;
    auto idle = [&] {
        if (!end) end = collector.HandOverReady();
    };
    auto stop = [&] { return end.has_value() || Aborted(); };
    if (!(sweep ? rounds.Sweep(request, REQUEST_SIZE, idle, stop)
                : rounds.Send(request, REQUEST_SIZE, idle, stop))) {
        SetFailure(rounds.Failure());
        return false;
    }
    if (!end && !Aborted()) end = collector.Run();
    const std::string limit = end ? LimitText(*end) : "";
    std::lock_guard lock(Active().mutex);
    Active().lastLimit = limit;
    return end == CReplyCollector::End::Quiet && !Active().aborted;
}

// Bind, then run the rounds of the scan over its reach, handing every reply to the list.
void Exchange(platform::SOCKET s, CDeviceListSink& list, const uint8_t* request,
              const platform::CEndpoints& endpoints, const CScanReach& reach, bool configure,
              ScanReceiveRoom room) {
    platform::CSharedPortSockets shared;
    if (room.extraSockets > 0 && !shared.Begin(s, endpoints.localPort)) room.extraSockets = 0;
    if (platform::BindIPv4(s, {0, endpoints.localPort}) != 0) {
        SetFailure(FailureText("cannot bind UDP port " + std::to_string(endpoints.localPort)));
        return;
    }
    platform::SetBroadcast(s, true);  // result not examined: the send reports what matters
    CScanRounds rounds(s, endpoints, reach, configure);
    if (!rounds.Prepare()) {
        SetFailure(rounds.Failure());
        return;
    }
    // The sockets sharing the port only receive; every request leaves by the first.
    shared.Open(s, room.extraSockets, room.bufferBytes);
    std::vector<platform::SOCKET> receiving{s};
    for (platform::SOCKET extra : shared.Extra()) receiving.push_back(extra);
    rounds.SetSharingSockets(shared.Extra());
    // A reader thread takes the replies off the socket as they arrive; this thread hands them to
    // the list in the same order and decides when each round ends. The reader is running before
    // the request goes out, so the first replies find it reading.
    const size_t waiting = Room().waitingReplies.load();
    CReplyReader reader(waiting > 0 ? waiting : kWaitingRepliesMax);
    if (!RegisterReader(&reader)) return;
    if (!reader.Start(receiving)) {
        UnregisterReader();
        SetFailure("cannot start the reply reader");
        return;
    }
    CReplyCollector collector(reader, list);
    collector.SetOriginHook(
        [&rounds](const platform::ReceivedDatagram& datagram, const CDeviceInfo& device) {
            return rounds.Note(datagram, device);
        });
    collector.SetSenderCheck([&rounds](uint32_t sender) { return rounds.WasAsked(sender); });
    bool again = true;
    while (again && Round(collector, request, rounds, false)) {
        again = rounds.EndRound();
        if (rounds.PrepareSweep()) {
            again = Round(collector, request, rounds, true) && rounds.EndSweep(again);
        }
    }
    UnregisterReader();
    reader.Stop();
    ScanReport report = rounds.Report();
    report.limit = CDiscoveryScan::LastLimit();
    ScanReport::SetLast(report);
}

}  // namespace

CDiscoveryScan::CDiscoveryScan() { g_scanBusy = 0; }

CDiscoveryScan::~CDiscoveryScan() = default;

void CDiscoveryScan::Start(const std::shared_ptr<CDeviceListSink>& list) { Start(list, nullptr); }

void CDiscoveryScan::Start(const std::shared_ptr<CDeviceListSink>& list,
                           const NetConfigBlock* block) {
    if (!list) return;  // a scan without a list would have nowhere to report
    int idle = 0;
    if (!g_scanBusy.compare_exchange_strong(idle, 1)) return;
    {
        std::lock_guard lock(Active().mutex);
        Active().aborted = false;
        Active().lastFailure.clear();
        Active().lastLimit.clear();
        Active().consoleLine.clear();
    }
    list->ScanStarted();
    g_scanParams = ScanParams{};
    g_scanParams.m_pDeviceList = list;
    if (block != nullptr) {
        PasswordHold() = std::make_unique<platform::CSecretScope>();
        g_scanParams.m_hasBlock = 1;
        g_scanParams.m_block = *block;
    }
    g_scanParams.m_reach = CScanReach::TakeForScan(block != nullptr);
    if (!platform::CWorkerThread::Start([] { ScanThread(&g_scanParams); })) {
        g_scanParams.m_pDeviceList.reset();
        platform::CSecretMemory::Wipe(&g_scanParams.m_block, sizeof g_scanParams.m_block);
        PasswordHold().reset();
        SetFailure("cannot start the scan thread");
        SetConsoleLine("CreateThread failed.\n");
        g_scanBusy = 0;
        list->ScanEnded();
    }
}

bool CDiscoveryScan::BuildSettingsBlock(const CNetSettings& settings, NetConfigBlock* block) {
    const std::string& password = settings.GetPassword();
    // Never shortened: a cut password would be sent as a different one.
    if (password.size() > NET_CONFIG_PASSWORD_MAX || password.find('\0') != std::string::npos) {
        return false;
    }
    NetConfigBlock out;
    std::memset(&out, 0, sizeof out);
    std::memcpy(out.password, password.data(), password.size());
    platform::WriteBigEndian32(out.ip, settings.GetIp());
    settings.GetMac(out.mac);
    platform::WriteBigEndian32(out.netmask, settings.GetNetmask());
    platform::WriteBigEndian32(out.gateway, settings.GetGateway());
    *block = out;
    platform::CSecretMemory::Wipe(&out, sizeof out);
    return true;
}

bool CDiscoveryScan::SendSettings(const std::shared_ptr<CDeviceListSink>& list,
                                  const CNetSettings& settings) {
    NetConfigBlock block;
    if (!BuildSettingsBlock(settings, &block)) return false;
    Start(list, &block);
    return true;
}

void CDiscoveryScan::Abort() {
    std::lock_guard lock(Active().mutex);
    Active().aborted = true;
    if (Active().reader != nullptr) {
        Active().reader->RequestStop();  // shuts the socket down and ends the reading
    } else if (Active().socket != platform::kInvalidSocket) {
        platform::ShutdownSocket(Active().socket);
    }
}

std::string CDiscoveryScan::LastFailure() {
    std::lock_guard lock(Active().mutex);
    return Active().lastFailure;
}

std::string CDiscoveryScan::LastConsoleLine() {
    std::lock_guard lock(Active().mutex);
    return Active().consoleLine;
}

std::string CDiscoveryScan::LastLimit() {
    std::lock_guard lock(Active().mutex);
    return Active().lastLimit;
}

void CDiscoveryScan::SetReceiveRoomForTesting(int bufferBytes, size_t waitingReplies,
                                              int sharingSockets) {
    Room().bufferBytes = bufferBytes;
    Room().waitingReplies = waitingReplies;
    Room().sharingSockets = sharingSockets;
}

void CDiscoveryScan::ScanThread(ScanParams* params) {
    // Take everything now: once g_scanBusy drops, the next Start refills g_scanParams.
    std::shared_ptr<CDeviceListSink> list = std::move(params->m_pDeviceList);
    std::unique_ptr<platform::CSecretScope> passwordHold = std::move(PasswordHold());
    const bool hasBlock = params->m_hasBlock == 1;
    NetConfigBlock block = params->m_block;
    // The password lives on only in this thread's copy, which goes once the request is built.
    platform::CSecretMemory::Wipe(&params->m_block, sizeof params->m_block);
    const platform::CEndpoints endpoints = platform::g_endpoints;
    const CScanReach reach = params->m_reach;
    ScanReport::SetLast(ScanReport{});

    platform::CSocketHandle socket;
    if (list->Clear()) {
        uint8_t request[REQUEST_SIZE];
        BuildRequest(hasBlock ? &block : nullptr, request);
        platform::CSecretMemory::Wipe(&block, sizeof block);
        socket = platform::CSocketHandle(platform::CreateUdpSocket());
        if (!socket.IsValid()) {
            SetFailure(FailureText("cannot open a UDP socket"));
            SetConsoleLine("socket failed!\n");
        } else {
            ScanReceiveRoom room;
            if (Room().bufferBytes.load() > 0) {
                room.bufferBytes = Room().bufferBytes.load();
                room.extraSockets = Room().sharingSockets.load();
                platform::SetReceiveBufferSize(socket.Get(), room.bufferBytes);
            } else {
                room.bufferBytes = kReceiveBufferBytes;
                // Without the privilege to pass the system's cap, more sockets on the port
                // take the burst instead.
                if (platform::RequestReceiveBuffer(socket.Get(), kReceiveBufferBytes) == 0) {
                    room.extraSockets = ExtraSocketsFor(platform::ReceiveBufferSize(socket.Get()));
                }
            }
            if (Register(socket.Get())) {
                Exchange(socket.Get(), *list, request, endpoints, reach, hasBlock, room);
            }
        }
        platform::CSecretMemory::Wipe(request, sizeof request);
    }
    passwordHold.reset();
    if (socket.IsValid()) {
        Unregister();  // first, so that Abort never shuts down a number the system reuses
        socket.Close();
    }
    g_scanBusy = 0;
    list->ScanEnded();
}
