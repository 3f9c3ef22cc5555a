/*
 * Loads a regular file into memory in one call, turning each failure into a status and a reason.
 * The size from fstat sets the first buffer, then a read loop runs until end of file or the limit.
 */
#include "engine/core/FileRead.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

FileRead readFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileRead result;
    auto failWith = [&](int error) {
        result.status = error == ENOENT ? FileRead::Status::Missing : FileRead::Status::Unreadable;
        result.reason = std::strerror(error);
        result.bytes.clear();
        return result;
    };
    // O_NONBLOCK keeps open from hanging on a FIFO that has no writer; the S_ISREG test then turns
    // it away.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failWith(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // close may overwrite errno, so it is saved first.
        int error = errno;
        ::close(fd);
        return failWith(error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        result.status = FileRead::Status::Unreadable;
        result.reason = S_ISDIR(info.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        return result;
    }
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        ::close(fd);
        result.status = FileRead::Status::TooLarge;
        result.reason = "the file is too large";
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (true) {
        // A full buffer does not prove the end was reached. A 10-byte file fills its 10 bytes,
        // grows the buffer to 65546, gets 0 from the next read and is trimmed back to 10.
        if (done == result.bytes.size()) {
            // The file may have grown since fstat: read on until the end, within the limit.
            if (result.bytes.size() >= maxBytes) break;
            result.bytes.resize(std::min(maxBytes, result.bytes.size() + 64 * 1024));
        }
        ssize_t n = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            return failWith(error);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    result.bytes.resize(done);
    result.status = FileRead::Status::Ok;
    return result;
}

}  // namespace engine
