// Beast speaks std::string_view, as the rest of the service does.
#define BOOST_BEAST_USE_STD_STRING_VIEW
#include "server/RankingsServer.hpp"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>  // before Asio: Boost 1.74's uses std::exchange without including it

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "server/ProxyProtocol.hpp"
#include "server/ServiceLog.hpp"
#include "server/StaticFiles.hpp"

namespace ferlow::rankings {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
// Every connection lives on one io_context: its sockets and timers name that executor's type
// rather than the type-erased any_io_executor, which costs a copy and a destruction per
// operation on the busiest path.
using Executor = asio::io_context::executor_type;
using Socket = asio::basic_stream_socket<tcp, Executor>;
using TcpStream = beast::basic_stream<tcp, Executor>;
using Clock = std::chrono::steady_clock;
using error_code = boost::system::error_code;

constexpr size_t kMaxHeaderBytes = 8192;

// Forward secrecy and authenticated encryption only: ECDHE with AES-GCM or ChaCha20-Poly1305 for
// TLS 1.2, and TLS 1.3's standard suites. No plain-RSA key exchange, no CBC, no SHA-1 MACs.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";
constexpr const char* kTls13Suites =
    "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256";
constexpr const char* kCurves = "X25519:P-256:P-384";

std::string sslErrors() {
    std::string text;
    while (unsigned long e = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(e, buffer, sizeof buffer);
        if (!text.empty()) text += "; ";
        text += buffer;
    }
    return text.empty() ? "unknown TLS error" : text;
}

int cpusAvailable() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool loopback(const asio::ip::address& a) {
    return plainAddress(a).is_loopback();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decodes `text` (and '+' as a space in a query); false on a broken escape.
bool decode(std::string_view text, bool query, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            int hi = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
            int lo = hi >= 0 ? hexDigit(text[i + 2]) : -1;
            if (lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += query && c == '+' ? ' ' : c;
        }
    }
    return true;
}

// Why a request's head is refused, or nothing. Beast's parser already refuses a malformed
// start line, a header line without a colon, a bare CR or LF, a NUL, a length that is not
// digits and two different lengths; what it lets through, as HTTP/1.1 allows but a proxy in
// front may read differently, is refused here.
std::string headProblem(const http::request<http::string_body>& request) {
    int lengths = 0;
    for (const auto& field : request) {
        beast::string_view value = field.value();
        for (unsigned char c : value)
            if ((c < 0x20 && c != '\t') || c == 0x7f) return "A header has a control character";
        if (field.name() == http::field::content_length) {
            ++lengths;
            if (value.empty() || value.find_first_not_of("0123456789") != beast::string_view::npos)
                return "The Content-Length is not a plain number";
        }
        if (field.name() == http::field::transfer_encoding && !beast::iequals(value, "chunked"))
            return "The Transfer-Encoding is not supported";
    }
    if (lengths > 1) return "The request has more than one Content-Length";
    if (request.count(http::field::transfer_encoding) > 1)
        return "The request has more than one Transfer-Encoding";
    return {};
}

// Connections per client address, bounded so that one address cannot take every socket.
class ClientTable {
public:
    bool enter(const std::string& client, int cap) {
        std::lock_guard lock(mutex_);
        int& n = counts_[client];
        if (n >= cap) {
            if (n == 0) counts_.erase(client);
            return false;
        }
        ++n;
        return true;
    }
    void leave(const std::string& client) {
        std::lock_guard lock(mutex_);
        auto it = counts_.find(client);
        if (it != counts_.end() && --it->second <= 0) counts_.erase(it);
    }

private:
    std::mutex mutex_;
    std::unordered_map<std::string, int> counts_;
};

enum class Listener { Api, Metrics };

}  // namespace

class RankingsServer::Impl {
public:
    Impl(RankingsService& service, ServerSettings settings)
        : service(service), settings(std::move(settings)) {}

    bool start(std::string& error);
    void stop();

    // Called by connections on their own thread.
    Reply answer(Listener listener, const Request& request, const http::request<http::string_body>& head);
    bool answersAtOnce(Listener listener, const Request& request) const;

    class ConnectionBase;
    template <class Stream>
    class Connection;

    RankingsService& service;
    ServerSettings settings;
    std::optional<ssl::context> tls;
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::vector<std::thread> threads;
    std::unique_ptr<asio::thread_pool> workers;
    std::unique_ptr<tcp::acceptor> api, metrics;
    std::atomic<size_t> nextContext{0};
    std::atomic<int> open{0};
    std::vector<Network> trusted;
    std::unique_ptr<StaticFiles> files;
    ClientTable clients;
    std::atomic<bool> stopping{false};
    bool started = false;
    int apiPort = -1, metricsPortNumber = -1;

    std::mutex liveMutex;
    std::condition_variable liveGone;
    std::unordered_map<ConnectionBase*, std::weak_ptr<ConnectionBase>> live;

private:
    bool listen(tcp::acceptor& acceptor, const std::string& host, int port, int& bound, std::string& error);
    void accept(tcp::acceptor& acceptor, Listener listener);
    void admit(Socket socket, Listener listener);
};

// What stop() needs of a connection, whatever its stream.
class RankingsServer::Impl::ConnectionBase {
public:
    virtual ~ConnectionBase() = default;
    virtual void closeWhenIdle() = 0;
};

// One client connection, from the PROXY line and the TLS handshake to its last reply. Every
// handler runs on the connection's own I/O thread (one io_context each), so its state needs no
// lock; work handed to the worker pool comes back by a post to that thread.
template <class Stream>
class RankingsServer::Impl::Connection : public ConnectionBase,
                                         public std::enable_shared_from_this<Connection<Stream>> {
public:
    static constexpr bool kTls = !std::is_same_v<Stream, TcpStream>;

    Connection(Impl& server, Socket socket, Listener listener, std::string peer, bool fromProxy)
        : server_(server),
          stream_(makeStream(server, std::move(socket))),
          listener_(listener),
          client_(std::move(peer)),
          fromProxy_(fromProxy) {}

    ~Connection() override {
        if (counted_) server_.clients.leave(client_);
        server_.open.fetch_sub(1);
        server_.service.metrics().connectionClosed();
        std::lock_guard lock(server_.liveMutex);
        server_.live.erase(this);
        if (server_.live.empty()) server_.liveGone.notify_all();
    }

    // The client's address is counted against its cap from here on (false: it is over it).
    bool count() {
        if (!server_.clients.enter(client_, server_.settings.maxConnectionsPerClient)) {
            server_.service.metrics().connectionRefused(Metrics::Refusal::PerClient);
            return false;
        }
        counted_ = true;
        return true;
    }

    void run() {
        {
            std::lock_guard lock(server_.liveMutex);
            server_.live.emplace(this, this->weak_from_this());
        }
        // Everything up to the first request's headers shares one deadline.
        lowest().expires_after(server_.settings.headerTimeout);
        if (fromProxy_) {
            readProxyLine();
        } else {
            handshake();
        }
    }

    void closeWhenIdle() override {
        asio::post(lowest().get_executor(), [self = this->shared_from_this()] {
            self->closing_ = true;
            if (!self->busy_) self->lowest().cancel();
        });
    }

private:
    static Stream makeStream(Impl& server, Socket socket) {
        if constexpr (kTls) {
            return Stream(TcpStream(std::move(socket)), *server.tls);
        } else {
            return Stream(std::move(socket));
        }
    }

    TcpStream& lowest() { return beast::get_lowest_layer(stream_); }

    void readProxyLine() {
        asio::async_read_until(
            lowest(), asio::dynamic_buffer(proxyBytes_, kMaxProxyLine), "\r\n",
            [self = this->shared_from_this()](error_code ec, size_t n) { self->onProxyLine(ec, n); });
    }

    void onProxyLine(error_code ec, size_t n) {
        if (ec) return;  // too slow, too long, or gone: nothing was asked, nothing to answer
        auto line = parseProxyLine(std::string_view(proxyBytes_).substr(0, n - 2));
        if (!line) {
            ServiceLog::warning("A trusted proxy sent a malformed PROXY line; closing");
            return;
        }
        if (line->client) {
            client_ = line->client->to_string();
            if (!count()) {
                if (ServiceLog::enabled(LogLevel::Info))
                    ServiceLog::info("Refused a connection from {}: it holds {} already", client_,
                                     server_.settings.maxConnectionsPerClient);
                return;
            }
        }
        proxyBytes_.erase(0, n);
        handshake();
    }

    void handshake() {
        if constexpr (kTls) {
            // What came after the PROXY line is the start of the TLS handshake.
            stream_.async_handshake(ssl::stream_base::server, asio::buffer(proxyBytes_),
                                    [self = this->shared_from_this()](error_code ec, size_t) {
                                        if (!ec) self->readHeader();
                                    });
        } else {
            auto room = buffer_.prepare(proxyBytes_.size());
            asio::buffer_copy(room, asio::buffer(proxyBytes_));
            buffer_.commit(proxyBytes_.size());
            readHeader();
        }
    }

    // After an answer: the connection may sit idle for the keep-alive time; the next request's
    // headers then have the header deadline from its first byte.
    void awaitNext() {
        if (closing_) return shutdown();
        if (buffer_.size() > 0) {  // pipelined: the next request is already here
            lowest().expires_after(server_.settings.headerTimeout);
            return readHeader();
        }
        lowest().expires_after(server_.settings.keepAlive);
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = this->shared_from_this()](error_code ec, size_t n) {
                                    if (ec || self->closing_) return;
                                    self->buffer_.commit(n);
                                    self->lowest().expires_after(self->server_.settings.headerTimeout);
                                    self->readHeader();
                                });
    }

    void readHeader() {
        requestStart_ = Clock::now();
        parser_.emplace();
        parser_->header_limit(kMaxHeaderBytes);
        parser_->body_limit(kMaxBodyBytes);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](error_code ec, size_t) { self->onHeader(ec); });
    }

    void onHeader(error_code ec) {
        if (ec) return refuse(ec);
        auto& head = parser_->get();
        if (std::string problem = headProblem(head); !problem.empty())
            return finish(RankingsService::errorReply(400, problem));
        lowest().expires_at(requestStart_ + server_.settings.requestTimeout);
        if (beast::iequals(head[http::field::expect], "100-continue") && !parser_->is_done()) {
            auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            return http::async_write(stream_, *interim,
                                     [self = this->shared_from_this(), interim](error_code ec, size_t) {
                                         if (!ec) self->readBody();
                                     });
        }
        readBody();
    }

    void readBody() {
        http::async_read(stream_, buffer_, *parser_,
                         [self = this->shared_from_this()](error_code ec, size_t) { self->onBody(ec); });
    }

    void onBody(error_code ec) {
        if (ec) return refuse(ec);
        head_ = parser_->release();
        Request request;
        request.method = std::string(head_.method_string());
        request.client = client_;
        request.body = std::move(head_.body());
        // JSON never holds a raw NUL, and a parser that stops at one would read "{...}\0junk"
        // as the object alone.
        if (request.body.find('\0') != std::string::npos)
            return finish(RankingsService::errorReply(400, "The request body has a NUL byte"));
        beast::string_view target = head_.target();
        size_t question = target.find('?');
        if (!decode(target.substr(0, question), false, request.path) || request.path.empty() ||
            request.path[0] != '/')
            return finish(RankingsService::errorReply(400, "The address is malformed"));
        if (question != beast::string_view::npos) {
            beast::string_view query = target.substr(question + 1);
            while (!query.empty()) {
                size_t amp = query.find('&');
                beast::string_view piece = query.substr(0, amp);
                query = amp == beast::string_view::npos ? beast::string_view() : query.substr(amp + 1);
                if (piece.empty()) continue;
                size_t eq = piece.find('=');
                std::string key, value;
                if (!decode(piece.substr(0, eq), true, key) ||
                    (eq != beast::string_view::npos && !decode(piece.substr(eq + 1), true, value)))
                    return finish(RankingsService::errorReply(400, "The address is malformed"));
                request.params.emplace(std::move(key), std::move(value));
            }
        }
        busy_ = true;
        lowest().expires_never();
        if (server_.answersAtOnce(listener_, request))
            return reply(server_.answer(listener_, request, head_), request);
        asio::post(*server_.workers,
                   [self = this->shared_from_this(), request = std::move(request)]() mutable {
                       Reply r = self->server_.answer(self->listener_, request, self->head_);
                       asio::post(self->lowest().get_executor(),
                                  [self, r = std::move(r), request = std::move(request)]() mutable {
                                      self->reply(std::move(r), request);
                                  });
                   });
    }

    // A request that could not be read: the parser's word decides whether it deserves an answer.
    // Only a request that arrived and broke HTTP's rules is answered; a client that went away
    // or was too slow is simply closed.
    void refuse(error_code ec) {
        if (ec.category() != http::make_error_code(http::error::bad_field).category() ||
            ec == http::error::end_of_stream || ec == http::error::partial_message ||
            ec == http::error::short_read)
            return;
        if (ec == http::error::body_limit)
            return finish(RankingsService::errorReply(413, "The request body is larger than 4 KiB"));
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
            return finish(RankingsService::errorReply(431, "The request's headers are too large"));
        finish(RankingsService::errorReply(400, "The request is malformed"));
    }

    void reply(Reply r, const Request& request) {
        busy_ = false;
        bool keepAlive = head_.keep_alive() && !closing_;
        if (ServiceLog::enabled(LogLevel::Info)) {
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - requestStart_).count();
            ServiceLog::info("{} {} {} {}{} {:.1f}ms", request.method, request.path, r.httpStatus, r.status,
                             r.deviceHash.empty() ? "" : " device=" + r.deviceHash, ms);
        }
        write(std::move(r), keepAlive, head_.method() == http::verb::head);
    }

    // An answer the front gives itself, after which the connection is closed: what follows a
    // request that could not be read is not to be trusted as a request.
    void finish(Reply r) {
        server_.service.metrics().record(Operation::Other, r.status, 0);
        if (ServiceLog::enabled(LogLevel::Info)) ServiceLog::info("Refused a request with {}", r.httpStatus);
        write(std::move(r), false, false);
    }

    void write(Reply r, bool keepAlive, bool headOnly) {
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(11);
        res->result(static_cast<unsigned>(r.httpStatus));
        if (r.httpStatus != 304) res->set(http::field::content_type, r.contentType);
        for (auto& [name, value] : r.headers) res->insert(name, value);
        res->keep_alive(keepAlive);
        if (r.httpStatus != 304) res->content_length(r.body.size());
        if (!headOnly && r.httpStatus != 304) res->body() = std::move(r.body);
        lowest().expires_after(server_.settings.requestTimeout);
        http::async_write(stream_, *res,
                          [self = this->shared_from_this(), res, keepAlive](error_code ec, size_t) {
                              if (ec) return;
                              if (keepAlive) return self->awaitNext();
                              self->shutdown();
                          });
    }

    void shutdown() {
        lowest().expires_after(std::chrono::seconds(1));
        if constexpr (kTls) {
            stream_.async_shutdown([self = this->shared_from_this()](error_code) { self->lowest().close(); });
        } else {
            error_code ignored;
            lowest().socket().shutdown(asio::socket_base::shutdown_send, ignored);
            lowest().close();
        }
    }

    Impl& server_;
    Stream stream_;
    Listener listener_;
    std::string client_;
    bool fromProxy_;
    bool counted_ = false;
    bool busy_ = false, closing_ = false;
    std::string proxyBytes_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::request<http::string_body> head_;
    Clock::time_point requestStart_;
};

bool RankingsServer::Impl::answersAtOnce(Listener listener, const Request& request) const {
    // The ranking alone is a reply kept ready in memory; everything else (the ranking with the
    // asking device's own place too) may wait on the database or read a file.
    return listener == Listener::Api && request.path == "/api/GetRankings" && request.params.empty();
}

Reply RankingsServer::Impl::answer(Listener listener, const Request& request,
                                   const http::request<http::string_body>& head) {
    bool read = request.method == "GET" || request.method == "HEAD";
    if (listener == Listener::Metrics) {
        if (request.path != "/metrics")
            return RankingsService::errorReply(404, "There is nothing at this address");
        return service.handle(request);
    }
    // The operator's counters have a listener of their own.
    if (request.path == "/metrics")
        return RankingsService::errorReply(404, "There is nothing at this address");
    if (files && read && !request.path.starts_with("/api/") && request.path != "/healthz")
        return files->serve(request.path, head[http::field::accept_encoding],
                            head[http::field::if_none_match]);
    return service.handle(request);
}

bool RankingsServer::Impl::listen(tcp::acceptor& acceptor, const std::string& host, int port, int& bound,
                                  std::string& error) {
    error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (ec) {
        error = "'" + host + "' is not an address";
        return false;
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(4096, ec);
    if (ec) {
        error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    bound = acceptor.local_endpoint().port();
    return true;
}

bool RankingsServer::Impl::start(std::string& error) {
    if (settings.plainHttp) {
        error_code ec;
        auto a = asio::ip::make_address(settings.host, ec);
        if (ec || !loopback(a)) {
            error = "plain HTTP is only for a loopback address (127.0.0.1 or ::1), not " + settings.host;
            return false;
        }
    } else {
        tls.emplace(ssl::context::tls_server);
        SSL_CTX* ctx = tls->native_handle();
        SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
        SSL_CTX_set_options(
            ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
        if (SSL_CTX_set_cipher_list(ctx, kTls12Ciphers) != 1 ||
            SSL_CTX_set_ciphersuites(ctx, kTls13Suites) != 1 || SSL_CTX_set1_groups_list(ctx, kCurves) != 1) {
            error = "cannot set the TLS ciphers: " + sslErrors();
            return false;
        }
        if (SSL_CTX_use_certificate_chain_file(ctx, settings.certFile.c_str()) != 1) {
            error = "cannot load the certificate " + settings.certFile + ": " + sslErrors();
            return false;
        }
        if (SSL_CTX_use_PrivateKey_file(ctx, settings.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_check_private_key(ctx) != 1) {
            error = "cannot load the key " + settings.keyFile + ": " + sslErrors();
            return false;
        }
    }
    for (const std::string& text : settings.trustedProxies) {
        auto network = Network::parse(text);
        if (!network) {
            error = "'" + text + "' is not an address or a network (ADDR/BITS)";
            return false;
        }
        trusted.push_back(*network);
    }
    if (!settings.webRoot.empty()) {
        files = std::make_unique<StaticFiles>(settings.webRoot);
        if (!files->problem().empty()) {
            error = files->problem();
            return false;
        }
    }

    int ioThreads = settings.ioThreads > 0 ? settings.ioThreads : cpusAvailable();
    for (int i = 0; i < ioThreads; ++i) {
        contexts.push_back(std::make_unique<asio::io_context>(1));
        guards.push_back(asio::make_work_guard(*contexts.back()));
    }
    api = std::make_unique<tcp::acceptor>(*contexts[0]);
    if (!listen(*api, settings.host, settings.port, apiPort, error)) return false;
    if (!settings.metricsHost.empty()) {
        metrics = std::make_unique<tcp::acceptor>(*contexts[0]);
        if (!listen(*metrics, settings.metricsHost, settings.metricsPort, metricsPortNumber, error)) {
            error = "metrics: " + error;
            return false;
        }
    }
    workers = std::make_unique<asio::thread_pool>(std::max(1, settings.workers));
    accept(*api, Listener::Api);
    if (metrics) accept(*metrics, Listener::Metrics);
    for (auto& context : contexts) threads.emplace_back([&io = *context] { io.run(); });
    started = true;
    return true;
}

void RankingsServer::Impl::accept(tcp::acceptor& acceptor, Listener listener) {
    auto& target = *contexts[nextContext.fetch_add(1) % contexts.size()];
    acceptor.async_accept(target, [this, &acceptor, listener](error_code ec, Socket socket) {
        if (!acceptor.is_open() || stopping) return;
        if (ec) {
            // Out of file descriptors, most likely: give the open connections a moment to end.
            ServiceLog::warning("Accepting a connection: {}", ec.message());
            auto timer =
                std::make_shared<asio::steady_timer>(acceptor.get_executor(), std::chrono::milliseconds(100));
            timer->async_wait([this, &acceptor, listener, timer](error_code) { accept(acceptor, listener); });
            return;
        }
        admit(std::move(socket), listener);
        accept(acceptor, listener);
    });
}

void RankingsServer::Impl::admit(Socket socket, Listener listener) {
    error_code ec;
    auto peer = socket.remote_endpoint(ec);
    if (ec) return;
    socket.set_option(tcp::no_delay(true), ec);
    auto address = plainAddress(peer.address());
    if (open.fetch_add(1) >= settings.maxConnections) {
        open.fetch_sub(1);
        service.metrics().connectionRefused(Metrics::Refusal::Total);
        return;  // closed at once: the socket goes out of scope
    }
    service.metrics().connectionOpened();
    bool fromProxy =
        listener == Listener::Api &&
        std::any_of(trusted.begin(), trusted.end(), [&](const Network& n) { return n.contains(address); });
    std::string client = address.to_string();
    auto executor = socket.get_executor();
    auto start = [&](auto connection) {
        // A trusted proxy carries many players: its own address is not capped; each player is,
        // once the PROXY line has named them.
        if (!fromProxy && !connection->count()) {
            if (ServiceLog::enabled(LogLevel::Info))
                ServiceLog::info("Refused a connection from {}: it holds {} already", client,
                                 settings.maxConnectionsPerClient);
            return;
        }
        asio::post(executor, [connection] { connection->run(); });
    };
    if (tls && listener == Listener::Api) {
        using C = Connection<beast::ssl_stream<TcpStream>>;
        start(std::make_shared<C>(*this, std::move(socket), listener, client, fromProxy));
    } else {
        using C = Connection<TcpStream>;
        start(std::make_shared<C>(*this, std::move(socket), listener, client, fromProxy));
    }
}

void RankingsServer::Impl::stop() {
    if (!started) return;
    started = false;
    stopping = true;
    // The acceptors belong to the first I/O thread.
    std::promise<void> closed;
    asio::post(*contexts[0], [&] {
        error_code ignored;
        api->close(ignored);
        if (metrics) metrics->close(ignored);
        closed.set_value();
    });
    closed.get_future().wait();
    std::vector<std::shared_ptr<ConnectionBase>> connections;
    {
        std::lock_guard lock(liveMutex);
        for (auto& [c, weak] : live)
            if (auto strong = weak.lock()) connections.push_back(std::move(strong));
    }
    for (auto& c : connections) c->closeWhenIdle();
    connections.clear();  // outside the lock: the last reference ends a connection, which takes it
    {
        // A request in progress gets its answer; a client that will not read it is not waited for.
        std::unique_lock lock(liveMutex);
        liveGone.wait_for(lock, std::chrono::seconds(10), [&] { return live.empty(); });
    }
    workers->join();
    guards.clear();
    for (auto& context : contexts) context->stop();
    for (auto& t : threads) t.join();
    threads.clear();
    // Handlers that never ran hold the last connections; they go while the rest still stands.
    api.reset();
    metrics.reset();
    contexts.clear();
}

RankingsServer::RankingsServer(RankingsService& service, ServerSettings settings)
    : impl_(std::make_unique<Impl>(service, std::move(settings))) {}

RankingsServer::~RankingsServer() {
    stop();
}

bool RankingsServer::start(std::string& error) {
    return impl_->start(error);
}

int RankingsServer::port() const {
    return impl_->apiPort;
}

int RankingsServer::metricsPort() const {
    return impl_->metricsPortNumber;
}

void RankingsServer::stop() {
    impl_->stop();
}

}  // namespace ferlow::rankings
