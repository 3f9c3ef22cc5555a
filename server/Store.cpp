/*
 * Picks the database by the prefix of its URL and turns a StoreError thrown while opening into a
 * null store with the reason in `error`, so the caller checks the pointer instead of catching.
 */
#include "server/Store.hpp"

namespace ferlow::rankings {

std::unique_ptr<Store> Store::open(const std::string& url, std::string& error) {
    try {
        if (url.rfind("sqlite:", 0) == 0) {
            std::string path = url.substr(7);
            if (path.empty()) {
                error = "sqlite: needs a file name (sqlite:PATH)";
                return nullptr;
            }
            return openSqlite(path);
        }
        if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return openPostgres(url);
        error = "the database must be sqlite:PATH or a postgresql:// address";
    } catch (const StoreError& e) {
        error = e.what();
    }
    return nullptr;
}

}  // namespace ferlow::rankings
