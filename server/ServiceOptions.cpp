/*
 * Turns the command line into a ServiceOptions and fills in the paths that were not given.
 * parseOptions() walks the arguments once, left to right, and stops at the first mistake with a
 * message in error. Paths left empty stay empty until resolveDefaults() runs, so --state-dir may
 * come before or after the options that default to its folder. That second call is needed before
 * db, certFile or keyFile can be relied on.
 */
#include "server/ServiceOptions.hpp"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace ferlow::rankings {

// Nothing ties this text to the code: a new option, limit or default path below has to be written
// here by hand too.
const char* const kUsage = R"(Usage: ferlow-rankings [options]
       ferlow-rankings --make-dev-cert DIR

The Ferlow rankings service: the online ranking's HTTPS API for the game.

  --listen ADDR:PORT    where to answer (default 127.0.0.1:44338; [::]:443 for every address)
  --plain-http          answer plain HTTP instead of HTTPS: only on a loopback address, for a
                        browser build served on this machine (http://localhost is a secure
                        context) or a TLS proxy on the same machine
  --metrics-listen ADDR:PORT
                        where /metrics answers, in plain HTTP (default 127.0.0.1:44339; off:
                        nowhere); never on the API's address
  --web-root DIR        also serve the files of DIR (the browser build) on the API's origin
  --trusted-proxy NET   connections from this address or network (ADDR or ADDR/BITS; may be
                        given again) come from a load balancer and start with the PROXY
                        protocol's line naming the player, whose address the rate limit and the
                        connection cap then see
  --db URL              sqlite:PATH (default: rankings.sqlite3 in the state folder) or
                        postgresql://user@host/db (libpq's URL form, shared by several processes)
  --cert FILE           the certificate chain (PEM); default cert.pem in the state folder
  --key FILE            its private key (PEM); default key.pem in the state folder
  --state-dir DIR       the service's own folder (default $STATE_DIRECTORY, else
                        $XDG_STATE_HOME/ferlow-rankings)
  --top N               players in the ranking (default 100)
  --threads N           requests that wait on the database at once (default 64); idle and
                        other connections cost no thread
  --max-per-client N    connections one client address may hold at once (default 64)
  --rate R              requests a second per client address, on average (default 20; 0: no limit)
  --burst N             requests a client address may send at once (default 60)
  --log-level L         debug, info, warning, error or off (default info)
  --make-dev-cert DIR   write ca.pem, cert.pem and key.pem for this machine into DIR and stop
  --help                this text
)";

namespace {

template <class T>
bool number(const std::string& text, T& out) {
    // Succeeds only when the whole text is the number: "64x" stops at the x, short of the end. An
    // empty text, leading blanks and a plus sign are refused as well. A refused text may still
    // have changed out, as "64x" stores 64.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseListen(const std::string& text, ServerSettings& out) {
    // The last colon splits host from port, so "[::]:443" gives "[::]" and "443", and the brackets
    // then come off.
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    int port = 0;
    // Read as an int, 70000 still parses and is then refused by the range; 0 passes. out is
    // written only after this test, so a refused address leaves it as it was.
    if (!number(text.substr(colon + 1), port) || port < 0 || port > 65535) return false;
    out.host = host;
    out.port = port;
    return true;
}

std::filesystem::path defaultStateDir() {
    // A variable set to nothing counts as unset. STATE_DIRECTORY may list several folders:
    // "/var/lib/a:/var/lib/b" gives "/var/lib/a", and without a colon the whole text is kept.
    if (const char* d = std::getenv("STATE_DIRECTORY"); d && *d)
        return std::string(d).substr(0, std::string(d).find(':'));
    if (const char* d = std::getenv("XDG_STATE_HOME"); d && *d)
        return std::filesystem::path(d) / "ferlow-rankings";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/state/ferlow-rankings";
}

}  // namespace

void ServiceOptions::resolveDefaults() {
    // Has to come first, as the three paths below are built from it. Values already set are kept,
    // so a second call changes nothing.
    if (stateDir.empty()) stateDir = defaultStateDir().string();
    std::filesystem::path state(stateDir);
    if (db.empty()) db = "sqlite:" + (state / "rankings.sqlite3").string();
    if (server.certFile.empty()) server.certFile = (state / "cert.pem").string();
    if (server.keyFile.empty()) server.keyFile = (state / "key.pem").string();
}

std::optional<ServiceOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    ServiceOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // The argument is not inspected: "--db --key" sets db to "--key". a still refers to the
        // option itself, which is what the messages name.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on, so a mistake later in the line still fails it.
            o.help = true;
        } else if (a == "--listen") {
            if (!value(v)) return std::nullopt;
            if (!parseListen(v, o.server)) {
                error = "--listen takes ADDR:PORT, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--db") {
            if (!value(o.db)) return std::nullopt;
        } else if (a == "--cert") {
            if (!value(o.server.certFile)) return std::nullopt;
        } else if (a == "--key") {
            if (!value(o.server.keyFile)) return std::nullopt;
        } else if (a == "--state-dir") {
            if (!value(o.stateDir)) return std::nullopt;
        } else if (a == "--log-level") {
            if (!value(o.logLevel)) return std::nullopt;
        } else if (a == "--make-dev-cert") {
            if (!value(o.makeDevCert)) return std::nullopt;
        } else if (a == "--plain-http") {
            o.server.plainHttp = true;
        } else if (a == "--metrics-listen") {
            if (!value(v)) return std::nullopt;
            // A scratch object, since parseListen() writes host and port, which in o.server belong
            // to --listen.
            ServerSettings metrics;
            if (v == "off") {
                o.server.metricsHost.clear();
            } else if (parseListen(v, metrics)) {
                o.server.metricsHost = metrics.host;
                o.server.metricsPort = metrics.port;
            } else {
                error = "--metrics-listen takes ADDR:PORT or off, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--web-root") {
            if (!value(v)) return std::nullopt;
            o.server.webRoot = v;
        } else if (a == "--trusted-proxy") {
            if (!value(v)) return std::nullopt;
            // Each use adds an entry, where a repeated --db or --listen keeps the last value.
            o.server.trustedProxies.push_back(v);
        } else if (a == "--top" || a == "--threads" || a == "--max-per-client") {
            int& target = a == "--top"       ? o.service.top
                          : a == "--threads" ? o.server.workers
                                             : o.server.maxConnectionsPerClient;
            if (!value(v)) return std::nullopt;
            if (!number(v, target) || target < 1 || target > 10000) {
                error = a + " takes a whole number from 1 to 10000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--rate" || a == "--burst") {
            double& target = a == "--rate" ? o.service.ratePerSecond : o.service.burst;
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            target = std::strtod(v.c_str(), &end);
            // The empty text needs its own test, as strtod then leaves end on the closing NUL,
            // just as after a full number. "20/s" leaves it on the slash. NaN fails every
            // comparison, so !(target >= 0) refuses it too, and infinity fails the upper limit.
            if (v.empty() || *end || !(target >= 0) || target > 1e9) {
                error = a + " takes a number of requests, not '" + v + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "' (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace ferlow::rankings
