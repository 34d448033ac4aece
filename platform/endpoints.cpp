#include "platform/endpoints.h"

#include "platform/socket_api.h"

namespace platform {

CEndpoints g_endpoints;

namespace {

bool ParsePort(const std::string& text, bool allowZero, uint16_t* port) {
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535 || (value == 0 && !allowZero)) return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

bool CEndpoints::IsEndpointOption(const std::string& name) {
    return name == "--broadcast" || name == "--port" || name == "--local-port";
}

bool CEndpoints::ApplyOption(const std::string& name, const std::string& value,
                             std::string* error) {
    if (name == "--broadcast") {
        if (!ParseIPv4(value.c_str(), &broadcast)) {
            *error = "--broadcast needs an IPv4 address such as 192.168.1.255, not '" + value + "'";
            return false;
        }
        return true;
    }
    if (name == "--port") {
        if (!ParsePort(value, false, &devicePort)) {
            *error = "--port needs a port number from 1 to 65535, not '" + value + "'";
            return false;
        }
        return true;
    }
    if (name == "--local-port") {
        if (!ParsePort(value, true, &localPort)) {
            *error = "--local-port needs a port number from 0 to 65535, not '" + value + "'";
            return false;
        }
        return true;
    }
    *error = "unknown option '" + name + "'";
    return false;
}

}  // namespace platform
