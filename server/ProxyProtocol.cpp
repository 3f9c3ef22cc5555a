/*
 * Reads a client's address out of a PROXY line and tests whether an address lies in a network.
 * parseProxyLine() splits the line and checks its fields, giving none on a failure;
 * Network::parse() keeps a base and a prefix length, which contains() compares bit by bit. Both
 * routes fold addresses through plainAddress(), so an IPv4-mapped address matches an IPv4 network.
 */
#include "server/ProxyProtocol.hpp"

#include <charconv>
#include <vector>

namespace ferlow::rankings {
namespace ip = boost::asio::ip;

namespace {

// Two spaces in a row yield an empty part, so a line with doubled spaces misses the exact count of
// six in parseProxyLine(). The parts are views into the caller's text.
std::vector<std::string_view> splitOnSpaces(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t space = text.find(' ', start);
        parts.push_back(text.substr(start, space - start));
        if (space == std::string_view::npos) return parts;
        start = space + 1;
    }
}

bool isPort(std::string_view text) {
    // Five digits at most keep the value far from overflow; "0" passes, "080" does not.
    if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) return false;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value <= 65535;
}

std::optional<ip::address> address(std::string_view text, bool v6) {
    boost::system::error_code ec;
    ip::address a = ip::make_address(std::string(text), ec);
    // A TCP4 line must carry IPv4 addresses and a TCP6 line IPv6 ones.
    if (ec || a.is_v6() != v6) return std::nullopt;
    return a;
}

}  // namespace

std::optional<ProxyLine> parseProxyLine(std::string_view line) {
    // The two are the CR LF already removed: 105 characters pass, 106 do not.
    if (line.size() + 2 > kMaxProxyLine) return std::nullopt;
    auto parts = splitOnSpaces(line);
    if (parts.size() < 2 || parts[0] != "PROXY") return std::nullopt;
    if (parts[1] == "UNKNOWN") return ProxyLine{};  // the rest of the line is to be ignored
    if (parts.size() != 6 || (parts[1] != "TCP4" && parts[1] != "TCP6")) return std::nullopt;
    bool v6 = parts[1] == "TCP6";
    auto source = address(parts[2], v6), destination = address(parts[3], v6);
    if (!source || !destination || !isPort(parts[4]) || !isPort(parts[5])) return std::nullopt;
    return ProxyLine{plainAddress(*source)};
}

ip::address plainAddress(const ip::address& a) {
    if (a.is_v6() && a.to_v6().is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, a.to_v6());
    return a;
}

std::optional<Network> Network::parse(std::string_view text) {
    size_t slash = text.find('/');
    boost::system::error_code ec;
    ip::address base = ip::make_address(std::string(text.substr(0, slash)), ec);
    if (ec) return std::nullopt;
    // Folded before the width is chosen, so a mapped base is held to 32 bits.
    base = plainAddress(base);
    // Without a slash the full width stands, and the network is that one address.
    unsigned width = base.is_v4() ? 32 : 128, bits = width;
    if (slash != std::string_view::npos) {
        std::string_view b = text.substr(slash + 1);
        auto [end, err] = std::from_chars(b.data(), b.data() + b.size(), bits);
        if (b.empty() || err != std::errc() || end != b.data() + b.size() || bits > width)
            return std::nullopt;
    }
    Network n;
    n.base_ = base;
    n.bits_ = bits;
    return n;
}

bool Network::contains(const ip::address& given) const {
    ip::address a = plainAddress(given);
    if (a.is_v4() != base_.is_v4()) return false;
    auto bytesOf = [](const ip::address& x) {
        std::vector<unsigned char> out;
        if (x.is_v4()) {
            auto b = x.to_v4().to_bytes();
            out.assign(b.begin(), b.end());
        } else {
            auto b = x.to_v6().to_bytes();
            out.assign(b.begin(), b.end());
        }
        return out;
    };
    auto x = bytesOf(a), y = bytesOf(base_);
    for (unsigned bit = 0; bit < bits_; ++bit) {
        unsigned char mask = static_cast<unsigned char>(0x80u >> (bit % 8));
        if ((x[bit / 8] & mask) != (y[bit / 8] & mask)) return false;
    }
    return true;
}

}  // namespace ferlow::rankings
