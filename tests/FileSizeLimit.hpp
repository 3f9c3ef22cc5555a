#pragma once
// While the object lives, no file of this process can grow beyond a number of bytes: a write
// past it fails with EFBIG (the signal it would raise is ignored meanwhile). It stands for a
// full disk, which a test cannot make.
#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

namespace ferlow::testing {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &signalBefore_);
        getrlimit(RLIMIT_FSIZE, &limitBefore_);
        rlimit limit = limitBefore_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &limitBefore_);
        sigaction(SIGXFSZ, &signalBefore_, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct sigaction signalBefore_ {};
    rlimit limitBefore_{};
};

}  // namespace ferlow::testing
