#pragma once
// A folder of the test's own under the system's temporary folder, made by mkdtemp (so tests
// running at the same time never share one) and removed with all it holds when the object goes.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace ferlow::testing {

class TempFolder {
public:
    TempFolder() = default;  // none: path() is empty
    // prefix starts the folder's name: "ferlow-pg" gives /tmp/ferlow-pg-k3Xq9a.
    explicit TempFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() { remove(); }
    TempFolder(TempFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    TempFolder& operator=(TempFolder&& other) noexcept {
        if (this != &other) {
            remove();
            path_ = std::exchange(other.path_, {});
        }
        return *this;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when mkdtemp failed.
    const std::filesystem::path& path() const { return path_; }

private:
    void remove() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }

    std::filesystem::path path_;
};

}  // namespace ferlow::testing
