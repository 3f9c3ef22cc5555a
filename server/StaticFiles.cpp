/*
 * Answers a request path with a file from one folder, with a 304 when the client already holds it,
 * or with an error reply. serve() checks the path part by part, resolves it on disk, requires the
 * result to lie under root_, and may then swap in a precompressed sibling before it sets the
 * headers and reads the body. The ETag is made from the file finally chosen, so each encoding has
 * its own. The disk is consulted on each request and no contents are kept between them.
 */
#include "server/StaticFiles.hpp"

#include <fmt/format.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace ferlow::rankings {
namespace fs = std::filesystem;

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Whether the client accepts `coding` by Accept-Encoding: listed with a q-value above 0, or
// covered by "*".
bool accepts(std::string_view header, std::string_view coding) {
    // Kept apart so that an entry by name beats "*" wherever it stands: "br;q=0, *" refuses br but
    // accepts gzip. With neither present the answer is no.
    std::optional<bool> named, star;
    std::string text = lower(header);
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        size_t semi = item.find(';');
        std::string name = item.substr(0, semi);
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        bool wanted = true;
        if (semi != std::string::npos) {
            std::string params = item.substr(semi + 1);
            if (size_t q = params.find("q="); q != std::string::npos)
                wanted = std::atof(params.c_str() + q + 2) > 0;
        }
        if (name == coding) named = wanted;
        if (name == "*") star = wanted;
    }
    return named.value_or(star.value_or(false));
}

// The file's contents, or none when it cannot be read.
std::optional<std::string> readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(s).str();
}

// The ETag names this file in this encoding; the time is in nanoseconds, so a rebuild within
// the same second still changes it.
std::string etagOf(const fs::path& p, std::string_view encoding, std::error_code& ec) {
    auto size = fs::file_size(p, ec);
    if (ec) return {};
    auto time = fs::last_write_time(p, ec);
    if (ec) return {};
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    // The size is in hex, so 4096 bytes sent as br start with 1000 and end in -br. The quotes
    // belong to the tag and keep matches() from finding it inside a longer one.
    return fmt::format("\"{:x}-{:x}{}{}\"", size, ns, encoding.empty() ? "" : "-", encoding);
}

bool matches(std::string_view ifNoneMatch, const std::string& etag) {
    // A weak comparison, as If-None-Match asks for: W/"x" matches "x".
    return ifNoneMatch.find('*') != std::string_view::npos ||
           ifNoneMatch.find(etag) != std::string_view::npos;
}

Reply notFound() {
    return RankingsService::errorReply(404, "There is nothing at this address");
}

}  // namespace

StaticFiles::StaticFiles(fs::path root) {
    std::error_code ec;
    // Canonical because serve() compares it with canonical paths. A root that cannot be resolved
    // does not throw; it is recorded in problem_.
    root_ = fs::canonical(root, ec);
    if (ec || !fs::is_directory(root_, ec)) problem_ = "the web root " + root.string() + " is not a folder";
}

const char* StaticFiles::contentType(std::string_view name) {
    static constexpr std::pair<std::string_view, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".css", "text/css; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".jsonl", "text/plain; charset=utf-8"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".webp", "image/webp"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
        {".mp3", "audio/mpeg"},
        {".mp4", "video/mp4"},
        {".webm", "video/webm"},
        {".ttf", "font/ttf"},
        {".otf", "font/otf"},
        {".woff2", "font/woff2"},
    };
    std::string lowered = lower(name);
    // The dot is part of the match, so "a.json" is not caught by ".js" and the table's order does
    // not matter.
    for (const auto& [ext, type] : kTypes)
        if (lowered.size() > ext.size() && lowered.ends_with(ext)) return type;
    return "application/octet-stream";
}

bool StaticFiles::hashedName(std::string_view name) {
    // The hash is the last part before the extension: a run of hex digits after '.' or '-'.
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view stem = name.substr(0, dot);
    // "app.3f2a9c1b.js" gives the stem "app.3f2a9c1b" and the hash "3f2a9c1b", which passes;
    // "app.js" has no second separator and fails. A pass lets clients keep the file for a year
    // without asking again, so new contents need a new name.
    size_t cut = stem.find_last_of(".-");
    if (cut == std::string_view::npos) return false;
    std::string_view hash = stem.substr(cut + 1);
    if (hash.size() < 8) return false;
    for (char c : hash)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

Reply StaticFiles::serve(std::string_view path, std::string_view acceptEncoding,
                         std::string_view ifNoneMatch) const {
    if (path.empty() || path[0] != '/') return notFound();
    // Segment by segment: a "..", a ".", a NUL or a backslash never names a file here.
    fs::path relative;
    size_t start = 1;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        start = slash == std::string_view::npos ? path.size() + 1 : slash + 1;
        // Skipping empty parts makes "//a/" the same as "/a", and "/" the root itself.
        if (part.empty()) continue;
        if (part == "." || part == ".." || part.find('\0') != part.npos || part.find('\\') != part.npos)
            return RankingsService::errorReply(400, "The address is malformed");
        relative /= std::string(part);
    }
    std::error_code ec;
    fs::path file = root_ / relative;
    // A folder is answered with its index.html; without one, canonical() below fails and the reply
    // is 404.
    if (fs::is_directory(file, ec)) file /= "index.html";
    // A symbolic link may lead anywhere: what is served must still lie inside the root.
    fs::path real = fs::canonical(file, ec);
    if (ec || !fs::is_regular_file(real, ec)) return notFound();
    // Compared by path component, not as text: with the root /srv/web, the file /srv/web-old/x
    // differs at "web-old" and is refused.
    auto [rootEnd, realIt] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
    if (rootEnd != root_.end()) return notFound();

    const std::string name = real.filename().string();
    std::string encoding;
    fs::path chosen = real;
    auto originalTime = fs::last_write_time(real, ec);
    if (ec) return notFound();
    // The order is the preference: br wins when both are accepted, whatever their q-values.
    for (auto [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        if (!accepts(acceptEncoding, coding)) continue;
        fs::path sibling = real;
        sibling += suffix;
        // Its own error code, so that a missing sibling only means the next choice, not a failed
        // request.
        std::error_code sec;
        // A sibling older than the file is left over from an earlier build: never serve it.
        if (fs::is_regular_file(sibling, sec) && fs::last_write_time(sibling, sec) >= originalTime && !sec) {
            chosen = sibling;
            encoding = coding;
            break;
        }
    }

    Reply r;
    // Taken from the original's name, so app.js sent from app.js.br is still JavaScript.
    r.contentType = contentType(name);
    // The opener and embedder policies together make the page cross-origin isolated, which
    // browsers require for SharedArrayBuffer. Vary keeps a cache from handing compressed bytes to
    // a client that did not accept them.
    r.headers = {
        {"Cross-Origin-Opener-Policy", "same-origin"},
        {"Cross-Origin-Embedder-Policy", "require-corp"},
        {"Cross-Origin-Resource-Policy", "same-origin"},
        {"X-Content-Type-Options", "nosniff"},
        {"Vary", "Accept-Encoding"},
        {"Cache-Control", hashedName(name) ? "public, max-age=31536000, immutable" : "no-cache"},
    };
    std::string etag = etagOf(chosen, encoding, ec);
    if (ec) return notFound();
    r.headers.emplace_back("ETag", etag);
    // Settled before the body is read; the 304 carries the ETag and cache headers but no contents.
    if (!ifNoneMatch.empty() && matches(ifNoneMatch, etag)) {
        r.httpStatus = r.status = 304;
        return r;
    }
    auto body = readAll(chosen);
    if (!body) return notFound();
    if (!encoding.empty()) r.headers.emplace_back("Content-Encoding", encoding);
    r.body = std::move(*body);
    return r;
}

}  // namespace ferlow::rankings
