#pragma once
// What the configure dialog shows when it opens and what may be typed into it: the labels, the
// device's firmware version as the group's title, its MAC address (read-only), the address
// (left empty for a device that has none yet and reports 127.0.0.1), the netmask
// (255.255.255.0 in place of none or 255.255.255.255), the router, the user name "admin"
// (read-only), and a password of single-byte characters up to the request's limit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class CDeviceInfo;

struct ConfigureForm {
    std::string groupTitle;
    std::string macText;
    std::optional<uint32_t> ip;  // nullopt: the field stays empty
    uint32_t netmask = 0xFFFFFF00u;
    std::optional<uint32_t> router;
    uint8_t mac[6] = {};
};

class CConfigureForm {
public:
    static constexpr const char* kMacLabel = "Mac Address:";
    static constexpr const char* kIpLabel = "IP Address:";
    static constexpr const char* kNetmaskLabel = "NetMask:";
    static constexpr const char* kExpertTitle = "Expert Mode (Optional)";
    static constexpr const char* kRouterLabel = "Router:";
    static constexpr const char* kPasswordLabel = "Password:";
    static constexpr const char* kUserNameLabel = "User Name:";
    static constexpr const char* kUserName = "admin";

    // The form for `device` (read only now; null gives an empty form).
    static ConfigureForm For(const CDeviceInfo* device);
    // Whether a password may hold this character: printable ASCII and Latin-1, one byte each.
    static bool PasswordCharAllowed(unsigned char c) {
        return (c >= 0x20 && c <= 0x7E) || c >= 0xA0;
    }
    // The longest password the request can carry, in bytes.
    static size_t PasswordMax();
};
