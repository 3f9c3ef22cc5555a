// The desktop's answers: the routing table for reachability, xdg-open for addresses.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/device/DeviceHost.hpp"

extern char** environ;

namespace engine::deviceHost {

bool networkReachable() {
    // /proc/net/route: any route that is up and not on the loopback device.
    std::ifstream in("/proc/net/route");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, dest, gateway, flags;
        fields >> iface >> dest >> gateway >> flags;
        if (iface.empty() || iface == "lo") continue;
        unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
        if (f & 0x1) return true;  // RTF_UP
    }
    std::ifstream in6("/proc/net/ipv6_route");
    while (std::getline(in6, line)) {
        std::istringstream fields(line);
        std::string part, iface;
        std::vector<std::string> cols;
        while (fields >> part) cols.push_back(part);
        if (cols.size() >= 10 && cols[9] != "lo" && cols[0] == std::string(32, '0')) return true;
    }
    return false;
}

bool openAddress(const std::string& url) {
    std::string arg(url);
    char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the opener in the background; the game never waits for the browser.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace engine::deviceHost
