// A datagram of any length as kandrel-devsim receives it on its discovery port, read as a plain
// or configure request.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "devsim/sim_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::SimRequest request;
    if (!sim::ParseSimRequest(data, size, &request)) return 0;
    // A parsed MAC prints back to six pairs that parse again to the same bytes.
    if (request.macValid) {
        uint8_t again[6] = {};
        if (!sim::ParseMacText(sim::MacText(request.mac), again) ||
            std::memcmp(again, request.mac, sizeof again) != 0) {
            __builtin_trap();
        }
    }
    if (request.addressesValid) {
        uint32_t again = 0;
        if (!sim::ParseAddress(sim::AddressText(request.ip), &again) || again != request.ip) {
            __builtin_trap();
        }
    }
    if (!request.configure && !request.password.empty()) __builtin_trap();
    return 0;
}
