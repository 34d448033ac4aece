#pragma once
// One simulated device: what it reports in its discovery reply, its password, and the knobs
// that make it misbehave for tests (late, repeated, junk, short or over-long replies).
#include <cstddef>
#include <cstdint>
#include <string>

#include "devsim/sim_transfer_behaviour.h"

// How a device answers a request; times count from the request's arrival.
struct SimReplyBehaviour {
    int delayMs = 0;      // wait before the reply
    int copies = 1;       // the same reply this many times (0: silent)
    int junk = 0;         // datagrams not beginning with "MAC:", sent before the reply
    int junkDelayMs = 0;  // wait before the junk datagrams
    size_t length = 210;  // reply datagram length: shorter cuts fields, longer pads zeros
};

struct SimDevice {
    uint8_t mac[6] = {};
    uint32_t ip = 0;  // host order; the reply's source address
    uint32_t netmask = 0;
    uint32_t gateway = 0;
    std::string version;
    std::string dhcpName;
    std::string time;  // the reply's time text, e.g. "1700000000"
    std::string password;
    SimReplyBehaviour reply;
    SimTransferBehaviour transfer;
};
