#pragma once
// The HTTPS front of the rankings service: cpp-httplib over OpenSSL. It bounds what a client can
// hold: a fixed number of worker threads (connections beyond them wait in the listen queue), a
// request body of 4 KiB, and a deadline for each request to arrive whole, so a client that sends
// one byte a second is cut off instead of keeping a thread.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "server/RankingsService.hpp"

namespace ferlow::rankings {

struct ServerSettings {
    // An address, not "localhost", which may name only ::1 on one machine and 127.0.0.1 on another.
    std::string host = "127.0.0.1";
    int port = 44338;  // 0: any free port
    std::string certFile, keyFile;
    int threads = 64;
    std::chrono::seconds requestTimeout{10};  // from connection, or from the last answer, to a whole request
    std::chrono::seconds keepAlive{5};        // an idle connection is closed after this
};

class RankingsServer {
public:
    RankingsServer(RankingsService& service, ServerSettings settings);
    ~RankingsServer();
    RankingsServer(const RankingsServer&) = delete;
    RankingsServer& operator=(const RankingsServer&) = delete;

    // Loads the certificate, binds and starts answering on a thread of its own; false with a
    // message when it cannot.
    bool start(std::string& error);
    int port() const { return port_; }
    // Stops accepting, finishes the requests in progress and joins every thread.
    void stop();

private:
    class Impl;
    ServerSettings settings_;
    std::string startError_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    int port_ = -1;
};

}  // namespace ferlow::rankings
