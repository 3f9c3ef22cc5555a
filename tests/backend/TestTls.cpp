/*
 * Makes throw-away certificates with the openssl program and runs small local servers for the
 * client to meet. The certificates are made once per process, on the first call of get(), and a
 * test passes their paths to TestServer. That server answers on a thread of its own, so handle()
 * shares the canned reply and the request list with reply() and seen() under one mutex. The rest
 * provides a port that refuses connections and a socket that stays silent.
 */
#include "TestTls.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace ferlow::testing {
namespace {

bool run(const std::string& command, std::string& error) {
    std::string full = command + " >/dev/null 2>&1";
    if (std::system(full.c_str()) != 0) {
        error = "failed: " + command;
        return false;
    }
    return true;
}

// A CA and a server certificate it signs, with P-256 keys (fast to make).
bool makeAuthority(const std::filesystem::path& dir, const std::string& name, TestPki::Authority& out,
                   std::string& error) {
    namespace fs = std::filesystem;
    fs::path caKey = dir / (name + "-ca.key"), csr = dir / (name + "-server.csr"),
             ext = dir / (name + "-ext.cnf");
    out.caCert = dir / (name + "-ca.pem");
    out.serverCert = dir / (name + "-server.pem");
    out.serverKey = dir / (name + "-server.key");
    {
        // The inner block closes the stream, so the file is complete on disk before openssl reads
        // it.
        std::ofstream e(ext);
        e << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
             "basicConstraints=critical,CA:FALSE\n"
             "keyUsage=critical,digitalSignature\n"
             "extendedKeyUsage=serverAuth\n";
    }
    const std::string q = "'";
    // The order matters: the last command signs the request of the second with the key of the
    // first. The chain stops at the first failure, whose command stays in error.
    return run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
               " -subj " +
                   q + "/CN=Ferlow test CA " + name + q +
                   " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
                   " -keyout " +
                   q + caKey.string() + q + " -out " + q + out.caCert.string() + q,
               error) &&
           run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1"
               " -keyout " +
                   q + out.serverKey.string() + q + " -out " + q + csr.string() + q,
               error) &&
           run("openssl x509 -req -days 2 -in " + q + csr.string() + q + " -CA " + q + out.caCert.string() +
                   q + " -CAkey " + q + caKey.string() + q + " -CAcreateserial -extfile " + q + ext.string() +
                   q + " -out " + q + out.serverCert.string() + q,
               error);
}

}  // namespace

const TestPki& TestPki::get() {
    static const TestPki pki = [] {
        TestPki p;
        p.folder = TempFolder("ferlow-pki");
        if (p.folder.path().empty()) {
            p.error = "cannot make a temporary folder";
            return p;
        }
        p.ok = makeAuthority(p.folder.path(), "trusted", p.trusted, p.error) &&
               makeAuthority(p.folder.path(), "other", p.other, p.error);
        return p;
    }();
    return pki;
}

TestServer::TestServer(const std::filesystem::path& cert, const std::filesystem::path& key, int highestTls)
    : server_(cert.c_str(), key.c_str()) {
    // A proxy set in the environment must not see requests to this loopback server (the probe
    // program inherits the setting).
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    if (!server_.is_valid()) return;
    if (highestTls) {
        // Versions before 1.2 sign their handshakes with SHA-1, which only level 0 allows.
        SSL_CTX* ctx = server_.ssl_context();
        SSL_CTX_set_security_level(ctx, 0);
        // The lower bound goes down too; with a default minimum above highestTls the range would
        // be empty.
        SSL_CTX_set_min_proto_version(ctx, TLS1_VERSION);
        SSL_CTX_set_max_proto_version(ctx, highestTls);
    }
    server_.set_keep_alive_max_count(1);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    // Bound before the thread starts, so port() and baseAddress() are right once the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return;
    thread_ = std::thread([this] { server_.listen_after_bind(); });
}

// The thread uses this object's members, so it must end before they are destroyed; stop() makes
// its listen call return. A server that never got a port has no thread to join.
TestServer::~TestServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void TestServer::reply(int status, std::string body, std::string contentType) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    contentType_ = std::move(contentType);
}

std::vector<SeenRequest> TestServer::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

// The request is stored before the answer leaves, so a client that has its answer finds its
// request in seen(). For /api/GetPlayer?deviceId=dev1, target keeps the query and path does not.
void TestServer::handle(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    seen_.push_back({req.method, req.target, req.path, req.body, req.headers, req.params});
    res.status = status_;
    res.set_content(body_, contentType_.c_str());
}

// Port 0 lets the system pick a free port, which getsockname then reads back. The result is -1 if
// either call fails.
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);  // bound but never listening, then released: connections are refused
    return port;
}

// The kernel completes connections into the listen queue without any accept, so a client connects
// and then waits. port_ stays -1 unless bind, listen and getsockname all succeed.
SilentServer::SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 4) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port_ = ntohs(addr.sin_port);
}

SilentServer::~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace ferlow::testing
