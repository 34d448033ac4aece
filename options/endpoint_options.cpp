/*
 * Declares command-line options for network endpoints and turns their text into checked values.
 * Decls supplies the declarations for parsing; afterwards ApplyAll takes the single-valued options
 * from the parsed set and passes each to Apply, which checks it and fills the endpoints. Interface
 * names go through Interfaces into a list of their own. Failures return false with a message in
 * `error`, which success leaves untouched.
 */
#include "options/endpoint_options.h"

#include "options/option_set.h"
#include "platform/address_text.h"
#include "platform/socket_api.h"

std::vector<OptionDecl> CEndpointOptions::Decls(unsigned which) {
    std::vector<OptionDecl> decls;
    if (which & kBroadcast) {
        decls.push_back({kBroadcastName, "ADDRESS",
                         "where discovery and configure requests go (255.255.255.255)"});
    }
    if (which & kPort) {
        decls.push_back({kPortName, "N", "the devices' UDP and TCP port (1532)"});
    }
    if (which & kLocalPort) {
        decls.push_back(
            {kLocalPortName, "N", "the tool's own UDP port (1532; 0 for any free one)"});
    }
    if (which & kInterface) {
        // The only option here with a short form; both spellings travel in one string,
        // "-i,--interface".
        decls.push_back({std::string("-i,") + kInterfaceName, "NAME",
                         "scan out of this network interface only (repeatable; without it, "
                         "every interface that can broadcast)"});
    }
    return decls;
}

// --interface is left out because Apply doesn't know it and would report it as unknown.
bool CEndpointOptions::IsEndpointOption(const std::string& name) {
    return name == kBroadcastName || name == kPortName || name == kLocalPortName;
}

bool CEndpointOptions::ParsePort(const std::string& text, bool allowZero, uint16_t* port) {
    // Five characters at most keep the sum at 99999 or below, so it can't overflow; leading zeros
    // count, so "00080" gives 80 but "000080" is refused.
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // "65536" passes the digit loop and is stopped here; `port` is written only after this check.
    if (value > 65535 || (value == 0 && !allowZero)) return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

bool CEndpointOptions::Apply(const std::string& name, const std::string& value,
                             platform::CEndpoints* endpoints, std::string* error) {
    if (name == kBroadcastName) {
        if (!platform::ParseIPv4(value.c_str(), &endpoints->broadcast)) {
            *error = "--broadcast needs an IPv4 address such as 192.168.1.255, not '" + value + "'";
            return false;
        }
        return true;
    }
    if (name == kPortName) {
        if (!ParsePort(value, false, &endpoints->devicePort)) {
            *error = "--port needs a port number from 1 to 65535, not '" + value + "'";
            return false;
        }
        return true;
    }
    if (name == kLocalPortName) {
        if (!ParsePort(value, true, &endpoints->localPort)) {
            *error = "--local-port needs a port number from 0 to 65535, not '" + value + "'";
            return false;
        }
        return true;
    }
    *error = "unknown option '" + name + "'";
    return false;
}

bool CEndpointOptions::ApplyAll(const COptionSet& options, platform::CEndpoints* endpoints,
                                std::string* error) {
    // Stops at the first bad value, but earlier ones stay applied: a good --broadcast remains set
    // when --port fails.
    for (const char* name : {kBroadcastName, kPortName, kLocalPortName}) {
        if (const auto value = options.Value(name)) {
            if (!Apply(name, *value, endpoints, error)) return false;
        }
    }
    return true;
}

bool CEndpointOptions::Interfaces(const COptionSet& options, std::vector<std::string>* names,
                                  std::string* error) {
    for (const std::string& name : options.Values(kInterfaceName)) {
        if (name.empty()) {
            *error = "--interface needs an interface name";
            return false;
        }
        // Appends to what the caller's list already holds; names before an empty one stay in it on
        // failure.
        names->push_back(name);
    }
    return true;
}
