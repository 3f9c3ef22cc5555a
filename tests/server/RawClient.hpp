#pragma once
// A client for the service's front that sends what a library client would not: from any loopback
// address (the whole of 127/8 is this machine, so one test can be many clients), bytes before the
// TLS handshake, old suites, malformed or pipelined requests; and a reader of the raw answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ferlow::testing {

// One answer, read from the start of `text`.
struct RawAnswer {
    int status = 0;                              // 0: no whole answer
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::string header(const std::string& lowerCaseName) const {
        auto it = headers.find(lowerCaseName);
        return it == headers.end() ? std::string() : it->second;
    }
};

inline RawAnswer parseAnswer(const std::string& text) {
    RawAnswer a;
    size_t end = text.find("\r\n\r\n");
    if (text.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return a;
    a.status = std::atoi(text.c_str() + 9);
    size_t at = text.find("\r\n") + 2;
    while (at < end) {
        size_t eol = text.find("\r\n", at), colon = text.find(':', at);
        std::string name = text.substr(at, colon - at);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        a.headers[name] = text.substr(colon + 2, eol - colon - 2);
        at = eol + 2;
    }
    a.body = text.substr(end + 4);
    return a;
}

// The status lines of the answers in `text`, in order.
inline std::vector<std::string> statusLines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; (at = text.find("HTTP/1.1 ", at)) != std::string::npos; at += 9)
        lines.push_back(text.substr(at, text.find("\r\n", at) - at));
    return lines;
}

// A TCP connection from a loopback address, with TLS on top once handshake() has succeeded.
class RawClient {
public:
    explicit RawClient(int port, const char* from = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &a.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
        a.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~RawClient() {
        if (ssl_) SSL_free(ssl_);
        if (ctx_) SSL_CTX_free(ctx_);
        if (fd_ >= 0) ::close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    bool sendPlain(std::string_view bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0;
    }

    // TLS up to `maxVersion` (0: any) with `ciphers` (TLS 1.2's list; empty: OpenSSL's); the
    // server's certificate is not checked, as what is tested is what the server agrees to.
    bool handshake(const std::string& ciphers = "", int maxVersion = 0) {
        ctx_ = SSL_CTX_new(TLS_client_method());
        if (maxVersion) SSL_CTX_set_max_proto_version(ctx_, maxVersion);
        // Security level 0, so that this client offers what it is told to, old suites included.
        if (!ciphers.empty() && SSL_CTX_set_cipher_list(ctx_, (ciphers + ":@SECLEVEL=0").c_str()) != 1)
            return false;
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd_);
        return SSL_connect(ssl_) == 1;
    }
    bool send(std::string_view bytes) {
        if (!ssl_) return sendPlain(bytes);
        return SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) ==
               static_cast<int>(bytes.size());
    }

    // What arrives until the server closes, or until `quiet` passes without a byte.
    std::string receive(std::chrono::milliseconds quiet = std::chrono::seconds(5)) {
        std::string out;
        while (readSome(out, quiet)) {
        }
        return out;
    }

    // Sends one request and reads its whole answer (by its Content-Length), keeping the
    // connection for the next; status 0 when no whole answer came within `quiet`.
    RawAnswer exchange(std::string_view request, std::chrono::milliseconds quiet = std::chrono::seconds(10)) {
        if (!send(request)) return {};
        for (;;) {
            size_t end = pending_.find("\r\n\r\n");
            if (end != std::string::npos) {
                RawAnswer a = parseAnswer(pending_.substr(0, end + 4));
                size_t length = std::strtoul(a.headers["content-length"].c_str(), nullptr, 10);
                if (pending_.size() >= end + 4 + length) {
                    a.body = pending_.substr(end + 4, length);
                    pending_.erase(0, end + 4 + length);
                    return a;
                }
            }
            if (!readSome(pending_, quiet)) return {};
        }
    }

    // Whether the server has closed the connection by now (waiting up to `wait`).
    bool closedWithin(std::chrono::milliseconds wait) {
        receive(wait);
        return closed_;
    }
    bool closed() const { return closed_; }

private:
    // Appends what arrives next; false once the server has closed or `quiet` passed.
    bool readSome(std::string& out, std::chrono::milliseconds quiet) {
        char buffer[16384];
        if (!ssl_ || SSL_pending(ssl_) == 0) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return false;
        }
        int n = ssl_ ? SSL_read(ssl_, buffer, sizeof buffer)
                     : static_cast<int>(::recv(fd_, buffer, sizeof buffer, 0));
        if (n <= 0) {
            closed_ = true;
            return false;
        }
        out.append(buffer, static_cast<size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false, closed_ = false;
    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    std::string pending_;  // what exchange() has read of the next answer
};

}  // namespace ferlow::testing
