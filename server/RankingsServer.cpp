#include "server/RankingsServer.hpp"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "server/ServiceLog.hpp"

namespace ferlow::rankings {
namespace {

using Clock = std::chrono::steady_clock;

// Worker threads with a bounded queue of accepted connections: when every worker is busy and the
// queue is full, the accepting thread waits, and further clients wait in the kernel's listen
// queue instead of costing memory here.
class BoundedPool : public httplib::TaskQueue {
public:
    BoundedPool(int threads, size_t capacity) : capacity_(capacity) {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
    }
    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(mutex_);
        space_.wait(lock, [&] { return jobs_.size() < capacity_ || shutdown_; });
        jobs_.push_back(std::move(fn));
        ready_.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            shutdown_ = true;
        }
        ready_.notify_all();
        space_.notify_all();
        for (auto& t : threads_) t.join();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return shutdown_ || !jobs_.empty(); });
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                space_.notify_one();
            }
            job();
        }
    }

    size_t capacity_;
    std::mutex mutex_;
    std::condition_variable ready_, space_;
    std::deque<std::function<void()>> jobs_;
    bool shutdown_ = false;
    std::vector<std::thread> threads_;
};

// Cuts off connections whose next request does not arrive whole in time. cpp-httplib's own
// timeouts apply to each read, so a byte now and then keeps a connection forever; this puts a
// deadline on the whole request. Connections are known by their TLS object: OpenSSL tells us
// when the handshake starts (the clock starts) and when the object is freed, which happens before
// the socket is closed, so the watchdog never touches a socket number that was reused.
class ConnectionWatchdog {
public:
    ConnectionWatchdog(std::chrono::seconds requestTimeout, std::chrono::seconds keepAlive)
        : requestTimeout_(requestTimeout), keepAlive_(keepAlive), thread_([this] { run(); }) {}
    ~ConnectionWatchdog() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    static int exIndex() {
        static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &freed);
        return index;
    }

    // From OpenSSL's info callback.
    void opened(SSL* ssl) {
        if (SSL_get_ex_data(ssl, exIndex())) return;
        SSL_set_ex_data(ssl, exIndex(), this);
        std::lock_guard lock(mutex_);
        connections_[ssl] = {SSL_get_fd(ssl), Clock::now() + requestTimeout_};
    }
    // A request arrived whole: its handler may take what it needs.
    void busy(const SSL* ssl) { setDeadline(ssl, Clock::time_point::max()); }
    // An answer went out: the next request has the keep-alive time to start and the request
    // timeout to arrive.
    void answered(const SSL* ssl) { setDeadline(ssl, Clock::now() + keepAlive_ + requestTimeout_); }

private:
    struct Entry {
        int fd;
        Clock::time_point deadline;
    };

    static void freed(void* parent, void* ptr, CRYPTO_EX_DATA*, int, long, void*) {
        if (ptr) static_cast<ConnectionWatchdog*>(ptr)->forget(static_cast<SSL*>(parent));
    }
    void forget(const SSL* ssl) {
        std::lock_guard lock(mutex_);
        connections_.erase(ssl);
    }
    void setDeadline(const SSL* ssl, Clock::time_point deadline) {
        if (!ssl) return;
        std::lock_guard lock(mutex_);
        if (auto it = connections_.find(ssl); it != connections_.end()) it->second.deadline = deadline;
    }
    void run() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            wake_.wait_for(lock, std::chrono::milliseconds(250));
            auto now = Clock::now();
            for (auto& [ssl, entry] : connections_)
                if (entry.deadline < now) {
                    // The worker's next read or write fails and it closes the connection.
                    ::shutdown(entry.fd, SHUT_RDWR);
                    entry.deadline = Clock::time_point::max();
                    ServiceLog::info("Cut off a client that was too slow to send its request");
                }
        }
    }

    std::chrono::seconds requestTimeout_, keepAlive_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::map<const SSL*, Entry> connections_;
    bool stop_ = false;
    std::thread thread_;
};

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

void infoCallback(const SSL* ssl, int where, int) {
    if (!(where & SSL_CB_HANDSHAKE_START)) return;
    auto* watchdog = static_cast<ConnectionWatchdog*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
    if (watchdog) watchdog->opened(const_cast<SSL*>(ssl));
}

}  // namespace

// cpp-httplib's SSL server with a deeper listen queue than the 5 it is built with, so a burst of
// new connections waits instead of being dropped.
class RankingsServer::Impl : public httplib::SSLServer {
public:
    Impl(const ServerSettings& s, std::string& tlsError)
        : httplib::SSLServer([&](SSL_CTX& ctx) { return setUpTls(ctx, s, tlsError); }),
          watchdog(s.requestTimeout, s.keepAlive) {}

    void deepenListenQueue() { ::listen(svr_sock_, 1024); }

    static bool setUpTls(SSL_CTX& ctx, const ServerSettings& s, std::string& error) {
        SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
        SSL_CTX_set_options(
            &ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
        if (SSL_CTX_use_certificate_chain_file(&ctx, s.certFile.c_str()) != 1) {
            error = "cannot load the certificate " + s.certFile + ": " + sslErrors();
            return false;
        }
        if (SSL_CTX_use_PrivateKey_file(&ctx, s.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_check_private_key(&ctx) != 1) {
            error = "cannot load the key " + s.keyFile + ": " + sslErrors();
            return false;
        }
        SSL_CTX_set_info_callback(&ctx, infoCallback);
        return true;
    }

    ConnectionWatchdog watchdog;
};

RankingsServer::RankingsServer(RankingsService& service, ServerSettings settings)
    : settings_(std::move(settings)) {
    std::string tlsError;
    impl_ = std::make_unique<Impl>(settings_, tlsError);
    if (!impl_->is_valid()) {
        startError_ = tlsError;
        return;
    }
    Impl& http = *impl_;
    SSL_CTX_set_app_data(http.ssl_context(), &http.watchdog);
    int threads = settings_.threads;
    http.new_task_queue = [threads] { return new BoundedPool(threads, static_cast<size_t>(threads) * 4); };
    http.set_keep_alive_max_count(100000);
    http.set_keep_alive_timeout(settings_.keepAlive.count());
    http.set_read_timeout(5);
    http.set_write_timeout(5);
    http.set_tcp_nodelay(true);
    http.set_payload_max_length(kMaxBodyBytes);

    auto handler = [&service, &http](const httplib::Request& req, httplib::Response& res) {
        http.watchdog.busy(req.ssl);
        Request request{
            req.method, req.path, {req.params.begin(), req.params.end()}, req.body, req.remote_addr};
        auto start = Clock::now();
        Reply reply = service.handle(request);
        res.status = reply.httpStatus;
        for (auto& [name, value] : reply.headers) res.set_header(name, value);
        res.set_content(std::move(reply.body), reply.contentType);
        if (ServiceLog::enabled(LogLevel::Info)) {
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            ServiceLog::info("{} {} {} {}{} {:.1f}ms", req.method, req.path, reply.httpStatus, reply.status,
                             reply.deviceHash.empty() ? "" : " device=" + reply.deviceHash, ms);
        }
    };
    // Every method reaches the service, which answers 404 and 405 itself.
    httplib::Server::Handler any = handler;
    http.Get(".*", any).Post(".*", any).Put(".*", any).Patch(".*", any).Delete(".*", any).Options(".*", any);
    // Errors cpp-httplib answers itself (a body over the limit, a malformed request line) get
    // the same short JSON record as ours.
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            std::string message =
                res.status == 413 ? "The request body is larger than 4 KiB" : "The request is malformed";
            Reply reply = RankingsService::errorReply(res.status, message);
            res.set_content(reply.body, reply.contentType);
            ServiceLog::info("{} {} {}", req.method, req.path, res.status);
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_logger(
        [&http](const httplib::Request& req, const httplib::Response&) { http.watchdog.answered(req.ssl); });
}

RankingsServer::~RankingsServer() {
    stop();
}

bool RankingsServer::start(std::string& error) {
    if (!startError_.empty()) {
        error = startError_;
        return false;
    }
    if (settings_.port == 0) {
        port_ = impl_->bind_to_any_port(settings_.host);
    } else if (impl_->bind_to_port(settings_.host, settings_.port)) {
        port_ = settings_.port;
    }
    if (port_ <= 0) {
        error = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port);
        return false;
    }
    impl_->deepenListenQueue();
    thread_ = std::thread([this] { impl_->listen_after_bind(); });
    return true;
}

void RankingsServer::stop() {
    if (!impl_) return;
    impl_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace ferlow::rankings
