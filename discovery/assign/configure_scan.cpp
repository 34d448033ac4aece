/*
 * Turns one device's settings into a request block, sends it with a blocking scan and clears the
 * block afterwards. Run does all of this; a caller of Block alone has the clearing to do.
 */
#include "discovery/assign/configure_scan.h"

#include "discovery/model/net_settings.h"
#include "discovery/scan/blocking_scan.h"
#include "discovery/scan/discovery_scan.h"
#include "platform/secret_memory.h"

NetConfigBlock CConfigureScan::Block(const uint8_t* mac, uint32_t ip, uint32_t netmask,
                                     uint32_t gateway, const std::string& password) {
    NetConfigBlock block{};
    // The settings hold their own copy of the password and wipe it when they end.
    const CNetSettings settings(mac, ip, netmask, gateway, "", password);
    CDiscoveryScan::BuildSettingsBlock(settings, &block);
    return block;
}

bool CConfigureScan::Run(const uint8_t* mac, uint32_t ip, uint32_t netmask, uint32_t gateway,
                         const std::string& password, CDeviceTable& table, CReplyLog& replies,
                         const CTableSink::Warn& warn, std::string* error) {
    NetConfigBlock block = Block(mac, ip, netmask, gateway, password);
    // The outcome is kept in a variable so that the wipe also happens after a failed scan;
    // returning the call directly would skip it.
    const bool scanned = CBlockingScan::Run(&block, table, error, &replies, warn);
    platform::CSecretMemory::Wipe(&block, sizeof block);
    return scanned;
}
