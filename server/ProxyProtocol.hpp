#pragma once
// The two small parsers of who a client is: the PROXY protocol's first line (version 1, the text
// form that HAProxy's `send-proxy` and nginx's `proxy_protocol` write), by which a trusted load
// balancer names the player's address, and the networks that are trusted to send it.
#include <boost/asio/ip/address.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace ferlow::rankings {

// The longest first line the protocol allows, its CR LF included.
constexpr size_t kMaxProxyLine = 107;

struct ProxyLine {
    // The client's address, or none for "PROXY UNKNOWN" (a balancer's own health check): the
    // connection's peer then stands for itself.
    std::optional<boost::asio::ip::address> client;
};

// Parses one line without its CR LF; none when it is not exactly the protocol's form.
std::optional<ProxyLine> parseProxyLine(std::string_view line);

// An address as the service's tables key it: IPv4 addresses that reach an IPv6 socket as
// ::ffff:a.b.c.d are written as a.b.c.d, so one client is one key however it connected.
boost::asio::ip::address plainAddress(const boost::asio::ip::address& a);

class Network {
public:
    // "ADDR" or "ADDR/BITS", IPv4 or IPv6; none when malformed.
    static std::optional<Network> parse(std::string_view text);
    bool contains(const boost::asio::ip::address& a) const;

private:
    boost::asio::ip::address base_;
    unsigned bits_ = 0;
};

}  // namespace ferlow::rankings
