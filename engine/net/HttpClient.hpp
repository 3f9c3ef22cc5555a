#pragma once
// HTTP(S) client over libcurl's multi interface. Nothing blocks: send() queues an exchange and
// every poll() (once per frame, from the task that waits for the reply) moves all of them on.
// Completion is read from the exchange on the main thread.
//
// Certificates are always validated against the system roots; a CA file adds one trusted root
// for a self-hosted service. TLS 1.2 is the least version spoken; plain HTTP is refused unless
// the host is on the loopback (localhost, 127.0.0.0/8, [::1]). A connection timeout, an overall timeout and a
// limit on the reply body turn a dead, silent or runaway service into a failed exchange.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // POST only; sent in one piece with its length
};

struct HttpResponse {
    // False when no complete reply arrived: no connection, TLS or certificate failure, timeout,
    // reset, an oversize body.
    bool transportOk = false;
    int status = 0;  // HTTP status of the reply, 0 when there was none
    std::string body;
    // Set for a transport failure and for an HTTP status of 300 or more (redirects are not
    // followed, and the body of a reply with such a status is dropped).
    std::string error;

    bool succeeded() const { return transportOk && status >= 200 && status < 300; }
};

struct HttpOptions {
    std::string caFile;  // PEM file with an extra trusted CA, empty for none
    long connectTimeoutMs = 10'000;
    long timeoutMs = 30'000;
    std::size_t maxBodyBytes = 8u * 1024u * 1024u;
};

class HttpClient {
public:
    // One request in flight; the client fills it in when the transfer ends.
    class Exchange {
    public:
        Exchange();
        ~Exchange();
        Exchange(const Exchange&) = delete;
        Exchange& operator=(const Exchange&) = delete;

        bool done() const { return done_; }
        const HttpResponse& response() const { return response_; }

    private:
        friend class HttpClient;
        struct Transfer;
        std::unique_ptr<Transfer> transfer_;
        bool done_ = false;
        HttpResponse response_;
    };

    explicit HttpClient(HttpOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const HttpOptions& options() const { return options_; }

    // Starts the request; the exchange may already be done when it could not even start.
    std::shared_ptr<Exchange> send(HttpRequest request);
    // Stops a running exchange; it ends as a failure.
    void cancel(const std::shared_ptr<Exchange>& exchange);
    // Moves every exchange on without blocking and completes the finished ones.
    void poll();
    // Sleeps until a transfer has something to do or maxMs has passed (tools and tests that
    // have nothing else to do between frames).
    void waitForActivity(int maxMs);
    std::size_t pending() const { return running_.size(); }

    // The standard reason phrase of a status ("OK", "Not Found"), or the number as text.
    static std::string statusName(int status);
    // Percent-encodes everything but the unreserved characters (letters, digits, - . _ ~).
    static std::string percentEncode(std::string_view text);

private:
    // Loads libcurl (on the first request) and makes the client's own handles; false, with the
    // reason, when that cannot be done.
    bool start(std::string& error);
    void finish(Exchange& exchange, int curlCode);
    void fail(Exchange& exchange, std::string message);

    HttpOptions options_;
    void* multi_ = nullptr;    // made on the first request
    std::string caPath_;       // the system roots' folder, used beside options_.caFile
    std::string caBundle_;     // system roots plus options_.caFile, where there is no folder
    std::string caFileError_;  // why the CA file could not be used
    std::vector<std::shared_ptr<Exchange>> running_;
};

}  // namespace engine::net
