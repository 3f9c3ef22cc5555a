// The HTTP client in a browser: each exchange is one fetch() of the page, with the desktop
// client's rules: GET and POST only, HTTPS (plain HTTP only on the loopback), a connection
// timeout (until the reply's head arrives), an overall timeout, a limit on the body, redirects
// never followed. The browser checks certificates itself; a CA file cannot be added to it.
// Transfers move on in the page's event loop; poll() collects the finished ones.
#include <emscripten.h>
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/net/HttpClient.hpp"

namespace {

// The page's side, in JavaScript (which clang-format would take for C++).
// clang-format off
// Starts a fetch known by `id`. Its state lives in Module.ferlowFetches until taken.
EM_JS(void, webFetchStart, (int id, const char* method, const char* url, const char* headers, const char* body,
                            int bodySize, int connectMs, int totalMs, int maxBody), {
    const fetches = (Module.ferlowFetches = Module.ferlowFetches || new Map());
    const state = {done: false, status: 0, body: null, error: "", controller: new AbortController()};
    fetches.set(id, state);
    const finish = (error) => {
        if (state.done) return;
        state.done = true;
        state.error = error || "";
        clearTimeout(state.connectTimer);
        clearTimeout(state.totalTimer);
        if (error) state.body = null;
    };
    let headed = false;
    state.connectTimer = setTimeout(() => {
        if (!headed) { finish("Connection timed out after " + connectMs + " milliseconds"); state.controller.abort(); }
    }, connectMs);
    state.totalTimer = setTimeout(() => {
        finish("Operation timed out after " + totalMs + " milliseconds"); state.controller.abort();
    }, totalMs);
    const init = {method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)), redirect: "manual",
                  cache: "no-store", credentials: "same-origin", signal: state.controller.signal};
    if (init.method === "POST") init.body = HEAPU8.slice(body, body + bodySize);
    fetch(UTF8ToString(url), init).then(async (reply) => {
        headed = true;
        clearTimeout(state.connectTimer);
        if (reply.type === "opaqueredirect") { state.status = 300; finish(""); return; }
        state.status = reply.status;
        if (reply.status >= 300) { state.body = new Uint8Array(0); finish(""); try { reply.body && reply.body.cancel(); } catch (e) {} return; }
        const reader = reply.body.getReader();
        const parts = [];
        let size = 0;
        for (;;) {
            const {done, value} = await reader.read();
            if (done) break;
            size += value.length;
            if (size > maxBody) { reader.cancel(); finish("oversize"); return; }
            parts.push(value);
        }
        const all = new Uint8Array(size);
        let at = 0;
        for (const p of parts) { all.set(p, at); at += p.length; }
        state.body = all;
        finish("");
    }).catch((e) => finish(navigator.onLine ? "Could not connect: " + (e && e.message ? e.message : e)
                                            : "Could not connect: the browser is offline"));
});

// -1 while running, else the body's size (0 after a failure).
EM_JS(int, webFetchSize, (int id), {
    const s = Module.ferlowFetches.get(id);
    if (!s || !s.done) return -1;
    return s.body ? s.body.length : 0;
});

// Copies the finished fetch's body and error out, forgets it, and returns its HTTP status.
EM_JS(int, webFetchTake, (int id, char* body, char* error, int errorSize), {
    const s = Module.ferlowFetches.get(id);
    Module.ferlowFetches.delete(id);
    if (s.body) HEAPU8.set(s.body, body);
    stringToUTF8(s.error, error, errorSize);
    return s.status;
});

EM_JS(void, webFetchCancel, (int id), {
    const s = Module.ferlowFetches.get(id);
    Module.ferlowFetches.delete(id);
    if (s) { s.done = true; s.controller.abort(); clearTimeout(s.connectTimer); clearTimeout(s.totalTimer); }
});

// Empty when the address may be used (see the desktop client's rule).
EM_JS(int, webRefusedAddress, (const char* text, char* out, int outSize), {
    const url = UTF8ToString(text);
    let refusal = "";
    let parsed = null;
    try { parsed = new URL(url); } catch (e) {}
    if (!parsed) refusal = "\"" + url + "\" is not a web address";
    else if (parsed.protocol === "http:") {
        const h = parsed.hostname;
        if (!(h === "localhost" || h === "[::1]" || h.startsWith("127.")))
            refusal = "\"" + url + "\" is plain HTTP: only HTTPS is used, except on the loopback";
    } else if (parsed.protocol !== "https:") refusal = "\"" + url + "\" is neither HTTPS nor HTTP";
    stringToUTF8(refusal, out, outSize);
    return refusal.length;
});
// clang-format on

std::string describeSize(std::size_t bytes) {
    if (bytes % (1024u * 1024u) == 0) return fmt::format("{} MiB", bytes / (1024u * 1024u));
    return fmt::format("{} bytes", bytes);
}

}  // namespace

namespace engine::net {

struct HttpClient::Exchange::Transfer {
    int id = 0;
};

HttpClient::Exchange::Exchange() = default;
HttpClient::Exchange::~Exchange() = default;

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)) {
    if (!options_.caFile.empty())
        Log::warningf("The CA file \"{}\" is not used in a browser: the browser's own roots are",
                      options_.caFile);
}

HttpClient::~HttpClient() {
    for (auto& exchange : running_) {
        webFetchCancel(exchange->transfer_->id);
        exchange->transfer_.reset();
        exchange->done_ = true;
        exchange->response_.transportOk = false;
        exchange->response_.error = "The HTTP client was closed";
    }
    running_.clear();
}

std::shared_ptr<HttpClient::Exchange> HttpClient::send(HttpRequest request) {
    static int nextId = 1;
    auto exchange = std::make_shared<Exchange>();
    if (request.method != "GET" && request.method != "POST") {
        fail(*exchange, fmt::format("Unsupported HTTP method \"{}\"", request.method));
        return exchange;
    }
    std::string refusal(request.url.size() + 128, '\0');
    if (int n = webRefusedAddress(request.url.c_str(), refusal.data(), int(refusal.size())); n > 0) {
        refusal.resize(std::min<std::size_t>(refusal.find('\0'), refusal.size()));
        fail(*exchange, std::move(refusal));
        return exchange;
    }
    std::string headers = "{";
    for (const auto& [name, value] : request.headers) {
        if (headers.size() > 1) headers += ',';
        headers += fmt::format("\"{}\":\"{}\"", name, value);  // our own headers: plain ASCII
    }
    headers += '}';
    exchange->transfer_ = std::make_unique<Exchange::Transfer>();
    exchange->transfer_->id = nextId++;
    webFetchStart(exchange->transfer_->id, request.method.c_str(), request.url.c_str(), headers.c_str(),
                  request.body.data(), int(request.body.size()), int(options_.connectTimeoutMs),
                  int(options_.timeoutMs), int(options_.maxBodyBytes));
    running_.push_back(exchange);
    return exchange;
}

void HttpClient::cancel(const std::shared_ptr<Exchange>& exchange) {
    auto it = std::find(running_.begin(), running_.end(), exchange);
    if (it == running_.end()) return;
    webFetchCancel(exchange->transfer_->id);
    exchange->transfer_.reset();
    running_.erase(it);
    fail(*exchange, "The request was cancelled");
}

void HttpClient::poll() {
    for (std::size_t i = 0; i < running_.size();) {
        std::shared_ptr<Exchange> exchange = running_[i];
        int size = webFetchSize(exchange->transfer_->id);
        if (size < 0) {
            ++i;
            continue;
        }
        running_.erase(running_.begin() + long(i));
        HttpResponse& r = exchange->response_;
        r.body.assign(std::size_t(size), '\0');
        std::string error(512, '\0');
        r.status = webFetchTake(exchange->transfer_->id, r.body.data(), error.data(), int(error.size()));
        error.resize(error.find('\0'));
        if (error == "oversize") {
            r = {};
            r.error = fmt::format("The reply body is larger than {}", describeSize(options_.maxBodyBytes));
        } else if (!error.empty()) {
            r = {};
            r.error = error;
        } else {
            r.transportOk = true;
            if (r.status >= 300) {
                r.body.clear();
                r.error = fmt::format("HTTP/1.1 {} {}", r.status, statusName(r.status));
            }
        }
        exchange->transfer_.reset();
        exchange->done_ = true;
    }
}

void HttpClient::waitForActivity(int maxMs) {
    (void)maxMs;  // a page never sleeps: the browser's event loop moves the fetches on
}

}  // namespace engine::net
