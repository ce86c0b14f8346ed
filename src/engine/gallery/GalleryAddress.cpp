/*
 * Lists the machine's IPv4 addresses and chooses one to offer to other devices.
 * GalleryServer::localAddress() passes a fresh list from upInterfaceAddresses() to
 * pickLocalAddress(), which asks the system nothing and so gives the same answer for the same
 * list. A failed query yields an empty list, which ends as nullopt.
 */
#include "engine/gallery/GalleryAddress.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "engine/gallery/GalleryServer.h"

namespace qf::gallery {

std::vector<InterfaceAddress> upInterfaceAddresses() {
    std::vector<InterfaceAddress> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return found;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
        if (!(it->ifa_flags & IFF_UP) || (it->ifa_flags & IFF_LOOPBACK)) continue;
        char host[1025];
        if (::getnameinfo(it->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
            continue;
        // The QStrings hold copies, which matters because the system's list is freed before
        // returning.
        found.push_back({QString::fromUtf8(it->ifa_name ? it->ifa_name : ""), QString::fromLatin1(host)});
    }
    ::freeifaddrs(list);
    return found;
}

std::optional<QString> pickLocalAddress(const std::vector<InterfaceAddress>& candidates) {
    std::vector<const InterfaceAddress*> usable;
    for (const InterfaceAddress& a : candidates)
        if (!a.address.startsWith(u"169.254.")) usable.push_back(&a);
    if (usable.empty()) return std::nullopt;
    // With tun0 listed before wlan0, the address of wlan0 is chosen; with tun0 alone, the fallback
    // below returns that one.
    for (const InterfaceAddress* a : usable)
        if (a->interface.startsWith(u"en") || a->interface.startsWith(u"eth") || a->interface.startsWith(u"wl"))
            return a->address;
    return usable.front()->address;
}

}  // namespace qf::gallery

namespace qf {

std::optional<QString> GalleryServer::localAddress() {
    return gallery::pickLocalAddress(gallery::upInterfaceAddresses());
}

}  // namespace qf
