// The Windows side of CInterfaceList: the adapters as GetAdaptersAddresses lists them. An adapter
// is matched later by its index or address, never by its name: Windows names them for people
// ("Ethernet 2") and Wine names them after the host's interfaces.
#include <winsock2.h>
// After winsock2.h, which they need:
#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <vector>

#include "platform/byte_order.h"
#include "platform/interface_list.h"

namespace platform {
namespace {

std::string Utf8Of(const wchar_t* text) {
    if (text == nullptr || *text == L'\0') return {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string result(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), bytes, nullptr, nullptr);
    result.resize(static_cast<size_t>(bytes - 1));
    return result;
}

uint32_t MaskOf(unsigned prefixLength) {
    return prefixLength == 0    ? 0
           : prefixLength >= 32 ? 0xFFFFFFFFu
                                : ~(0xFFFFFFFFu >> prefixLength);
}

// Adapters whose link has no broadcast: a point-to-point line or a tunnel.
bool BroadcastLink(DWORD type) {
    return type != IF_TYPE_PPP && type != IF_TYPE_TUNNEL && type != IF_TYPE_SOFTWARE_LOOPBACK;
}

}  // namespace

std::vector<NetInterface> CInterfaceList::Query() {
    std::vector<NetInterface> result;
    constexpr ULONG kFlags =
        GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    // The list can grow between the size query and the read: a few tries with the size it asks.
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG status = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4 && status == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        status =
            GetAdaptersAddresses(AF_INET, kFlags, nullptr,
                                 reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    if (status != NO_ERROR) return result;
    for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
         adapter = adapter->Next) {
        for (auto* unicast = adapter->FirstUnicastAddress; unicast != nullptr;
             unicast = unicast->Next) {
            const sockaddr* addr = unicast->Address.lpSockaddr;
            if (addr == nullptr || addr->sa_family != AF_INET) continue;
            NetInterface item;
            item.name = Utf8Of(adapter->FriendlyName);
            item.index = adapter->IfIndex;
            item.address = NetToHost32(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
            item.netmask = MaskOf(unicast->OnLinkPrefixLength);
            item.up = adapter->OperStatus == IfOperStatusUp;
            item.loopback =
                adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK || (item.address >> 24) == 127;
            item.canBroadcast = BroadcastLink(adapter->IfType) && unicast->OnLinkPrefixLength < 31;
            if (item.canBroadcast) item.broadcast = item.address | ~item.netmask;
            result.push_back(std::move(item));
        }
    }
    return result;
}

}  // namespace platform
