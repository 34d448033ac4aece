#pragma once
// Runs one discovery scan at a time for the whole process: clears the list, broadcasts one
// request (plain, or carrying new settings) and lists every reply until a second passes without
// any datagram. The scan runs on a worker thread; g_scanBusy guards against a second one.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "discovery/model/device_list_sink.h"
#include "discovery/model/net_settings.h"
#include "discovery/model/wire_format.h"
#include "discovery/scan/scan_params.h"

// 1 from the moment Start accepts a scan until the scan thread has closed its socket.
extern std::atomic<int> g_scanBusy;

class CDiscoveryScan {
public:
    CDiscoveryScan();  // clears g_scanBusy
    ~CDiscoveryScan();

    // Starts a plain scan into `list`; ignored while a scan runs.
    void Start(const std::shared_ptr<CDeviceListSink>& list);
    // Starts a scan whose request carries `block` (copied before returning); plain when null.
    void Start(const std::shared_ptr<CDeviceListSink>& list, const NetConfigBlock* block);
    // Packs `settings` into a NetConfigBlock and starts a configure scan with it. Returns false,
    // sending nothing, when the password does not fit the block (100 characters or more).
    bool SendSettings(const std::shared_ptr<CDeviceListSink>& list, const CNetSettings& settings);

    // Fills `block` from `settings`; false (block untouched) when the password is too long.
    static bool BuildSettingsBlock(const CNetSettings& settings, NetConfigBlock* block);

    // Ends the running scan at once, if there is one: its reading stops and its socket is shut
    // down, so every wait returns, and it reaches the list only for its closing ScanEnded.
    // Safe on any thread.
    static void Abort();
    // Why the last scan could not open, bind or send on its socket (or its thread could not
    // start); empty when it ran. Read it after the scan's ScanEnded.
    static std::string LastFailure();
    // The line a front end writes on standard output for that failure ("CreateThread failed.\n",
    // "socket failed!\n"); the scan itself writes nothing. Empty when there is none.
    static std::string LastConsoleLine();
    // Which bound of CScanLimits ended the last scan early (it listed what came before);
    // empty when it ended after its quiet second, was aborted or failed.
    static std::string LastLimit();

    // Test seam: later scans get a receive buffer of `bufferBytes` (as the system rounds it)
    // and keep at most `waitingReplies` replies in memory; `sharingSockets` more sockets with
    // that buffer share the scan's port where the system allows it. 0, 0 and 0 restore the
    // scan's own.
    static void SetReceiveRoomForTesting(int bufferBytes, size_t waitingReplies,
                                         int sharingSockets = 0);

    // The worker thread's procedure.
    static void ScanThread(ScanParams* params);
};
