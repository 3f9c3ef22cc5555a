#pragma once
// The network front of the rankings service: HTTPS (or plain HTTP on loopback) over Boost.Asio
// and Beast, event-driven. A few I/O threads, one per CPU, carry every connection; a connection
// that is idle costs a socket and a buffer, never a thread. Requests that may wait on the
// database go to a pool of worker threads; the ranking, kept in memory, is answered on the I/O
// thread itself.
//
// What a client can hold is bounded: the TLS handshake and a request's headers must arrive
// within a short deadline from the connection or from the request's first byte, the whole
// request within a longer one, an idle connection is closed after the keep-alive time, and one
// client address may hold only so many connections at once. The HTTP it accepts is strict, so
// that a proxy in front that reads a request differently cannot smuggle a second one past it.
//
// Behind a load balancer, connections from a trusted proxy start with the PROXY protocol's line
// (HAProxy's `send-proxy`), which names the player's address: the rate limit and the cap on
// connections then see the player, not the balancer.
//
// `/metrics` is served on a listener of its own (loopback by default), never on the API port.
// With a web root, the same origin also serves the browser build's files (StaticFiles).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/RankingsService.hpp"

namespace ferlow::rankings {

struct ServerSettings {
    // An address, not "localhost", which may name only ::1 on one machine and 127.0.0.1 on another.
    std::string host = "127.0.0.1";
    int port = 44338;  // 0: any free port
    std::string certFile, keyFile;
    // Plain HTTP instead of HTTPS: only on a loopback address (browsers treat http://localhost
    // as a secure context, which the browser build's threads need).
    bool plainHttp = false;

    int ioThreads = 0;  // 0: one per CPU this process may run on
    int workers = 64;   // requests that wait on the database at once

    // From the connection (or a request's first byte) to the end of its headers, the TLS
    // handshake included.
    std::chrono::milliseconds headerTimeout{5000};
    // From a request's first byte to the end of its body.
    std::chrono::milliseconds requestTimeout{10000};
    // An idle connection is closed after this.
    std::chrono::milliseconds keepAlive{5000};
    int maxConnectionsPerClient = 64;
    int maxConnections = 20000;

    // Peers whose connections begin with a PROXY protocol line (addresses, or networks as
    // ADDR/BITS); from any other peer such a line is not accepted.
    std::vector<std::string> trustedProxies;

    // Where /metrics answers (plain HTTP); an empty host: nowhere.
    std::string metricsHost = "127.0.0.1";
    int metricsPort = 44339;  // 0: any free port

    // The browser build's files, served on the same origin as the API; empty: none.
    std::filesystem::path webRoot;
};

class RankingsServer {
public:
    RankingsServer(RankingsService& service, ServerSettings settings);
    ~RankingsServer();
    RankingsServer(const RankingsServer&) = delete;
    RankingsServer& operator=(const RankingsServer&) = delete;

    // Loads the certificate, binds both listeners and starts answering on threads of its own;
    // false with a message when it cannot.
    bool start(std::string& error);
    int port() const;
    int metricsPort() const;  // -1 when there is no metrics listener
    // Stops accepting, finishes the requests in progress (closing idle connections at once)
    // and joins every thread.
    void stop();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ferlow::rankings
