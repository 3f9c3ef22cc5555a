#pragma once
// Test helpers for the backend: a throw-away certificate authority and an HTTPS server on
// 127.0.0.1 that records what it receives and answers with a canned reply.
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.hpp"

namespace ferlow::testing {

// Two CAs made for this run with the openssl command, each with a server certificate for
// 127.0.0.1 and localhost. The client is told to trust only `trusted`.
struct TestPki {
    struct Authority {
        std::filesystem::path caCert, serverCert, serverKey;
    };
    TempFolder folder;  // the keys are only needed while a server starts; gone when the program ends
    Authority trusted, other;
    bool ok = false;
    std::string error;

    static const TestPki& get();
};

struct SeenRequest {
    std::string method, target, path, body;
    httplib::Headers headers;
    httplib::Params params;
};

class TestServer {
public:
    // highestTls (TLS1_1_VERSION and the like) caps the versions the server speaks; 0 leaves
    // OpenSSL's range.
    TestServer(const std::filesystem::path& cert, const std::filesystem::path& key, int highestTls = 0);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    std::string baseAddress() const { return "https://127.0.0.1:" + std::to_string(port_); }

    // Every request from now on gets this reply.
    void reply(int status, std::string body, std::string contentType = "application/json");
    std::vector<SeenRequest> seen() const;

private:
    void handle(const httplib::Request& req, httplib::Response& res);

    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex mutex_;
    int status_ = 200;
    std::string body_ = "{}";
    std::string contentType_ = "application/json";
    std::vector<SeenRequest> seen_;
};

// A port on 127.0.0.1 that nobody listens on.
int closedPort();

// A listening socket that never accepts: connections open, nothing ever answers.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = -1;
};

}  // namespace ferlow::testing
