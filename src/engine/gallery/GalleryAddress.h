#pragma once
// Which of this machine's IPv4 addresses a phone on the same network can reach.
#include <QString>

#include <optional>
#include <vector>

namespace qf::gallery {

struct InterfaceAddress {
    QString interface;  // "enp3s0", "wlan0", "tun0" …
    QString address;    // dotted decimal
    friend bool operator==(const InterfaceAddress&, const InterfaceAddress&) = default;
};

// Every IPv4 address of an interface that is up and not loopback, in the system's order.
std::vector<InterfaceAddress> upInterfaceAddresses();

// The address to offer: link-local 169.254.x.x addresses are dropped; then the
// first address of a wired or Wi-Fi interface (names beginning "en", "eth" or
// "wl") wins over tunnels, bridges and the like; otherwise the first one left.
std::optional<QString> pickLocalAddress(const std::vector<InterfaceAddress>& candidates);

}  // namespace qf::gallery
