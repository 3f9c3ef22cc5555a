#pragma once
// The browser build's files, served by the service on the same origin as its API (so the game
// needs no CORS). Any folder of files will do; what matters for the browser build:
// - cross-origin isolation on every file (COOP same-origin, COEP require-corp), without which
//   the browser gives the page no shared memory and so no wasm threads;
// - the right types (application/wasm, which streaming compilation insists on, among others);
// - a precompressed sibling (NAME.br, NAME.gz) when the client accepts it and it is not older
//   than NAME, with Vary: Accept-Encoding;
// - caching that never serves a stale build: every file carries an ETag (its size and time, per
//   encoding) and, unless its name carries a content hash, no-cache, so the page and the service
//   worker are revalidated on every load (304 when unchanged); a name with a hash is the same
//   file for ever and is cached for a year;
// - nothing outside the folder: no "..", no symbolic link that leads out.
#include <filesystem>
#include <string>
#include <string_view>

#include "server/RankingsService.hpp"

namespace ferlow::rankings {

class StaticFiles {
public:
    explicit StaticFiles(std::filesystem::path root);
    // Empty when the folder can be served, else why not.
    const std::string& problem() const { return problem_; }

    // The answer to a GET or HEAD of `path` (percent-decoded, starting with "/").
    Reply serve(std::string_view path, std::string_view acceptEncoding, std::string_view ifNoneMatch) const;

    // The type a file's name implies.
    static const char* contentType(std::string_view name);
    // Whether a file's name carries a content hash (NAME.1a2b3c4d.EXT or NAME-1a2b3c4d.EXT, eight
    // or more hex digits), so that its contents never change.
    static bool hashedName(std::string_view name);

private:
    std::filesystem::path root_;
    std::string problem_;
};

}  // namespace ferlow::rankings
