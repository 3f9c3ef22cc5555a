/*
 * Runs HTTP GET and POST requests through libcurl's multi interface, so that the caller's thread
 * need not wait for a reply. send() checks a request, sets up a transfer and returns an exchange
 * at once; repeated calls to poll() move the transfers on, and finish() turns each ended one into
 * a response. Exchanges in flight are held in running_, and the caller shares ownership of them.
 * Failures are reported through the exchange as well, so callers have one place to look. The
 * library is loaded and the multi handle made by the first send().
 */
#include "engine/net/HttpClient.hpp"

// Plain declarations: the functions are called through pointers (below), which libcurl's
// type-checking macros would not let through.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>

#include "engine/core/FileRead.hpp"
#include "engine/core/SharedLibrary.hpp"

namespace engine::net {
namespace {

// libcurl, and the two dozen libraries it pulls in (TLS, Kerberos, LDAP, SSH, HTTP/2...), are
// loaded when the first request is made, not before main: the first picture does not wait for
// them, and a game played offline never loads them at all.
#define FERLOW_CURL_FUNCTIONS(X) \
    X(curl_easy_cleanup)         \
    X(curl_easy_getinfo)         \
    X(curl_easy_init)            \
    X(curl_easy_setopt)          \
    X(curl_easy_strerror)        \
    X(curl_free)                 \
    X(curl_global_init)          \
    X(curl_multi_add_handle)     \
    X(curl_multi_cleanup)        \
    X(curl_multi_info_read)      \
    X(curl_multi_init)           \
    X(curl_multi_perform)        \
    X(curl_multi_poll)           \
    X(curl_multi_remove_handle)  \
    X(curl_slist_append)         \
    X(curl_slist_free_all)       \
    X(curl_url)                  \
    X(curl_url_cleanup)          \
    X(curl_url_get)              \
    X(curl_url_set)

// One pointer for each listed function, with the same name and the type libcurl's header declares.
// Since decltype does not evaluate its operand, naming a function here does not make the program
// link to libcurl. A function called through curl() must be in the list above.
struct CurlApi {
#define X(name) decltype(&::name) name = nullptr;
    FERLOW_CURL_FUNCTIONS(X)
#undef X
};

struct CurlLoad {
    CurlApi api;
    std::string error;  // empty once loaded and initialised
};

// The static is initialised once, on the first call, and keeps its result: a failed load is
// remembered and not tried again, and later calls return the same error.
const CurlLoad& loadCurl() {
    static const CurlLoad load = [] {
        CurlLoad l;
        // This object ends with the lambda, but the class has no destructor that closes the
        // handle, so the bound pointers stay valid.
        SharedLibrary library;
        if (!library.open("libcurl.so.4", l.error)) {
            l.error = "libcurl could not be loaded: " + l.error;
            return l;
        }
#define X(name)                             \
    if (!library.bind(#name, l.api.name)) { \
        l.error = "libcurl lacks " #name;   \
        return l;                           \
    }
        // Expands to one bind per name; the first missing function returns from the lambda with
        // its name in the error. The global start-up below is itself called through the table, so
        // it has to follow.
        FERLOW_CURL_FUNCTIONS(X)
#undef X
        if (l.api.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) l.error = "libcurl could not start";
        return l;
    }();
    return load;
}

// Only called once loadCurl() has succeeded (a client has its multi handle).
const CurlApi& curl() {
    return loadCurl().api;
}

CURLM* multiOf(void* p) {
    return static_cast<CURLM*>(p);
}

// Where libcurl looks for the system roots when it is given no CA of ours: a bundle file and a
// folder of hashed certificates.
std::string defaultCaLocation(CURLINFO which) {
    // Asks a short-lived handle for the built-in location. The text is copied before the handle is
    // released; an empty result means that libcurl has no such location or could not tell.
    std::string path;
    if (CURL* probe = curl().curl_easy_init()) {
        char* found = nullptr;
        if (curl().curl_easy_getinfo(probe, which, &found) == CURLE_OK && found) path = found;
        curl().curl_easy_cleanup(probe);
    }
    return path;
}

// Plain HTTP only to this machine (a local service during development); everything else must
// be HTTPS, so that the certificate checks always apply. Empty when the address may be used.
std::string refusedAddress(const std::string& url) {
    // The address is split by libcurl's own parser, so the host judged here is the one the
    // transfer would connect to, not the result of a second, different reading.
    CURLU* parsed = curl().curl_url();
    if (!parsed) return "The HTTP client could not start a request";
    std::string refusal;
    char* scheme = nullptr;
    char* host = nullptr;
    // The calls stop at the first failure, which may leave scheme or host null; curl_free accepts
    // null, so the clean-up below serves all outcomes.
    if (curl().curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
        curl().curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
        curl().curl_url_get(parsed, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        refusal = fmt::format("\"{}\" is not a web address", url);
    } else if (std::string_view(scheme) == "http") {
        const std::string_view name(host);
        // libcurl returns an IPv6 host with its brackets, hence "[::1]" here.
        const bool loopback = name == "localhost" || name == "[::1]" || name.substr(0, 4) == "127.";
        if (!loopback)
            refusal = fmt::format("\"{}\" is plain HTTP: only HTTPS is used, except on the loopback", url);
    } else if (std::string_view(scheme) != "https") {
        refusal = fmt::format("\"{}\" is neither HTTPS nor HTTP", url);
    }
    curl().curl_free(scheme);
    curl().curl_free(host);
    curl().curl_url_cleanup(parsed);
    return refusal;
}

// Whole mebibytes are shortened: 8388608 becomes "8 MiB", while 1000000 stays "1000000 bytes".
std::string describeSize(std::size_t bytes) {
    if (bytes % (1024u * 1024u) == 0) return fmt::format("{} MiB", bytes / (1024u * 1024u));
    return fmt::format("{} bytes", bytes);
}

}  // namespace

// Owns what libcurl points into while a transfer runs: the request body, the header list and the
// error buffer. It must therefore stay at one address and outlive the transfer, and the easy
// handle has to leave the multi handle before this is destroyed.
struct HttpClient::Exchange::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;
    std::size_t maxBody = 0;
    bool oversize = false;
    bool redirected = false;  // a 3xx reply: ended at its first body byte
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first, because it still refers to the header list.
    ~Transfer() {
        if (easy) curl().curl_easy_cleanup(easy);
        if (headers) curl().curl_slist_free_all(headers);
    }

    // Called by libcurl for each piece of the body, with the exchange given as CURLOPT_WRITEDATA.
    // Returning fewer bytes than were offered ends the transfer with a write error; the two flags
    // tell finish() why that happened.
    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* exchange = static_cast<HttpClient::Exchange*>(user);
        Transfer& t = *exchange->transfer_;
        size_t bytes = size * count;
        long status = 0;
        curl().curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300 && status < 400) {
            t.redirected = true;
            return 0;
        }
        // Counts the bytes that actually arrive, so it also limits replies that announce no
        // length. With a limit of 1048576 and 1040000 bytes held, a piece of 16384 would make
        // 1056384 and is refused; a body of exactly the limit passes.
        if (exchange->response_.body.size() + bytes > t.maxBody) {
            t.oversize = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        exchange->response_.body.append(data, bytes);
        return bytes;
    }
};

// Defined here, where Transfer is complete, because destroying the owned transfer needs its full
// type.
HttpClient::Exchange::Exchange() = default;
HttpClient::Exchange::~Exchange() = default;

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {}

// Does its work once; later calls return at the first line. A problem with the CA file is not a
// failure here: it is kept in caFileError_, and send() then fails each request with it rather than
// going on without the configured CA.
bool HttpClient::start(std::string& error) {
    if (multi_) return true;
    if (const CurlLoad& load = loadCurl(); !load.error.empty()) {
        error = load.error;
        return false;
    }
    multi_ = curl().curl_multi_init();
    if (!multi_) {
        error = "The HTTP client could not start a request";
        return false;
    }
    if (!options_.caFile.empty()) {
        FileRead file = readFile(options_.caFile);
        std::string extra = std::move(file.bytes);
        if (!file.ok()) {
            caFileError_ = fmt::format("Cannot read the CA file \"{}\": {}", options_.caFile, file.reason);
        } else if (extra.empty()) {
            caFileError_ = fmt::format("The CA file \"{}\" is empty", options_.caFile);
        } else if (std::string folder = defaultCaLocation(CURLINFO_CAPATH); !folder.empty()) {
            // Our CA as the bundle, the system roots from their hashed folder: both are trusted,
            // and libcurl keeps the loaded store between requests.
            caPath_ = std::move(folder);
        } else {
            // No system folder: one bundle of the system roots and ours.
            std::string bundle = defaultCaLocation(CURLINFO_CAINFO);
            caBundle_ = readFile(bundle.empty() ? "/etc/ssl/certs/ca-certificates.crt" : bundle).bytes;
            // Without a line break, the last line of the system bundle and the first line of ours
            // would run together, and the certificates at the joint could not be parsed.
            if (!caBundle_.empty() && caBundle_.back() != '\n') caBundle_ += '\n';
            caBundle_ += extra;
        }
    }
    return true;
}

// Callers may still hold exchanges, so each is marked done with an error instead of being left
// pending. Every easy handle is removed and freed before the multi handle is cleaned up, the order
// libcurl asks for.
HttpClient::~HttpClient() {
    for (auto& exchange : running_) {
        curl().curl_multi_remove_handle(multiOf(multi_), exchange->transfer_->easy);
        exchange->transfer_.reset();
        exchange->done_ = true;
        exchange->response_.transportOk = false;
        exchange->response_.error = "The HTTP client was closed";
    }
    running_.clear();
    if (multi_) curl().curl_multi_cleanup(multiOf(multi_));
}

std::shared_ptr<HttpClient::Exchange> HttpClient::send(HttpRequest request) {
    auto exchange = std::make_shared<Exchange>();
    // Comes before the address check, which already calls libcurl through the table.
    if (std::string error; !start(error)) {
        fail(*exchange, std::move(error));
        return exchange;
    }
    if (!caFileError_.empty()) {
        fail(*exchange, caFileError_);
        return exchange;
    }
    if (request.method != "GET" && request.method != "POST") {
        fail(*exchange, fmt::format("Unsupported HTTP method \"{}\"", request.method));
        return exchange;
    }
    if (std::string refusal = refusedAddress(request.url); !refusal.empty()) {
        fail(*exchange, std::move(refusal));
        return exchange;
    }
    CURL* easy = curl().curl_easy_init();
    if (!easy) {
        fail(*exchange, "The HTTP client could not start a request");
        return exchange;
    }
    // From here the transfer owns the easy handle, so dropping the transfer is enough to free it
    // when a later step fails.
    exchange->transfer_ = std::make_unique<Exchange::Transfer>();
    Exchange::Transfer& t = *exchange->transfer_;
    t.easy = easy;
    // Moved into its final place before any pointer is taken: libcurl copies the URL but reads the
    // body from this string while sending.
    t.request = std::move(request);
    t.maxBody = options_.maxBodyBytes;

    curl().curl_easy_setopt(easy, CURLOPT_URL, t.request.url.c_str());
    curl().curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl().curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl().curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
    curl().curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.timeoutMs);
    // The first option checks the certificate's chain, the second (value 2) that it was issued for
    // the host being called. Both are needed: a valid certificate for another host must not pass.
    curl().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // This value sets the lowest version accepted; newer TLS versions may still be agreed on. The
    // cast matters, as setopt is variadic and reads a long.
    curl().curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    // A redirect is a failure: it is neither followed nor read.
    curl().curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    if (!caPath_.empty()) {
        curl().curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str());
        curl().curl_easy_setopt(easy, CURLOPT_CAPATH, caPath_.c_str());
    } else if (!caBundle_.empty()) {
        // NOCOPY makes libcurl read caBundle_ in place, so the string must not change while
        // requests run. The blob structure itself may be local, since libcurl keeps its own copy
        // of it.
        curl_blob blob{caBundle_.data(), caBundle_.size(), CURL_BLOB_NOCOPY};
        curl().curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    // Ends a transfer early when the reply announces too large a length; onBody covers the replies
    // that do not.
    curl().curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes));
    curl().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Exchange::Transfer::onBody);
    // A raw pointer, kept valid by the shared pointer in running_ until the handle is removed,
    // even if the caller drops its own.
    curl().curl_easy_setopt(easy, CURLOPT_WRITEDATA, exchange.get());

    if (t.request.method == "POST") {
        curl().curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The body goes out in one piece with its length: no chunked transfer.
        curl().curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                static_cast<curl_off_t>(t.request.body.size()));
        // The size set above is used instead of a terminating zero, so the body may contain zero
        // bytes. The data is not copied.
        curl().curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.request.body.data());
        // An empty Expect header stops libcurl from waiting for a 100-continue reply.
        t.headers = curl().curl_slist_append(t.headers, "Expect:");
    } else {
        curl().curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // Appending copies the text, so the temporary string may end with the statement.
    for (const auto& [name, value] : t.request.headers)
        t.headers = curl().curl_slist_append(t.headers, fmt::format("{}: {}", name, value).c_str());
    if (t.headers) curl().curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

    // Adding the handle only queues the request; the transfer advances when poll() runs.
    if (curl().curl_multi_add_handle(multiOf(multi_), easy) != CURLM_OK) {
        exchange->transfer_.reset();
        fail(*exchange, "The HTTP client could not start a request");
        return exchange;
    }
    running_.push_back(exchange);
    return exchange;
}

// An exchange that has already finished is no longer in running_, so cancelling it changes nothing
// and its response stays. For a running one, the handle leaves the multi handle before the
// transfer is freed.
void HttpClient::cancel(const std::shared_ptr<Exchange>& exchange) {
    auto it = std::find(running_.begin(), running_.end(), exchange);
    if (it == running_.end()) return;
    curl().curl_multi_remove_handle(multiOf(multi_), exchange->transfer_->easy);
    exchange->transfer_.reset();
    running_.erase(it);
    fail(*exchange, "The request was cancelled");
}

// Does whatever can be done now without waiting, then collects the transfers that ended. It has to
// be called repeatedly, for example once a frame, for requests to progress.
void HttpClient::poll() {
    if (!multi_ || running_.empty()) return;
    int stillRunning = 0;
    curl().curl_multi_perform(multiOf(multi_), &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl().curl_multi_info_read(multiOf(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(running_.begin(), running_.end(), [&](const auto& e) {
            return e->transfer_ && e->transfer_->easy == msg->easy_handle;
        });
        // Read before the handle is removed, because removal makes the message invalid.
        int code = msg->data.result;
        curl().curl_multi_remove_handle(multiOf(multi_), msg->easy_handle);
        if (it == running_.end()) continue;
        // Keeps the exchange alive after the erase, as running_ may have held its last reference.
        std::shared_ptr<Exchange> exchange = *it;
        running_.erase(it);
        finish(*exchange, code);
    }
}

// Sleeps until a connection has something to do or maxMs has passed. It completes no exchange, so
// a poll() has to follow. With nothing running it returns at once, and a negative time counts as
// zero.
void HttpClient::waitForActivity(int maxMs) {
    if (!multi_ || running_.empty()) return;
    curl().curl_multi_poll(multiOf(multi_), nullptr, 0, std::max(0, maxMs), nullptr);
}

// Sorts the outcome in order: a redirect stopped by onBody counts as a received reply, then an
// oversize body, then other transport errors, then the HTTP status. transportOk tells whether a
// reply came at all, so a 404 has it true, with an error text and an empty body.
void HttpClient::finish(Exchange& exchange, int curlCode) {
    Exchange::Transfer& t = *exchange.transfer_;
    HttpResponse& r = exchange.response_;
    long status = 0;
    curl().curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    long version = 0;
    curl().curl_easy_getinfo(t.easy, CURLINFO_HTTP_VERSION, &version);
    r.status = static_cast<int>(status);
    auto code = static_cast<CURLcode>(curlCode);
    if (t.redirected) code = CURLE_OK;  // the reply's head is all there is to know
    // Two ways lead here: onBody set the flag and libcurl reports a write error, or libcurl
    // refused the announced length itself.
    if (t.oversize || code == CURLE_FILESIZE_EXCEEDED) {
        r.transportOk = false;
        r.body.clear();
        r.error = fmt::format("The reply body is larger than {}", describeSize(t.maxBody));
    } else if (code != CURLE_OK) {
        r.transportOk = false;
        r.body.clear();
        r.error = curl().curl_easy_strerror(code);
        // The buffer often holds more detail than the general text for the code; it stays empty
        // when libcurl has nothing to add.
        if (t.errorBuffer[0]) r.error += fmt::format(": {}", t.errorBuffer);
    } else {
        r.transportOk = true;
        if (r.status >= 300) {
            r.body.clear();
            const char* v = version == CURL_HTTP_VERSION_2_0   ? "2"
                            : version == CURL_HTTP_VERSION_1_0 ? "1.0"
                                                               : "1.1";
            r.error = fmt::format("HTTP/{} {} {}", v, r.status, statusName(r.status));
        }
    }
    // Frees the easy handle and the error buffer, so everything taken from them has to be in the
    // response by now.
    exchange.transfer_.reset();
    exchange.done_ = true;
}

}  // namespace engine::net
