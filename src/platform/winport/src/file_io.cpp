/*
 * Reads whole files, replaces files by rename and holds flock locks. A replacement goes through
 * temporary_name, write_new_file and rename in that order; if a step fails, the old target stays
 * as it was and a temporary file already created is unlinked. FileLock owns its descriptor, and
 * the lock lasts until the destructor or a move assignment closes it.
 */
#include "file_io.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace winport::detail {
namespace fs = std::filesystem;
namespace {

bool write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        // write may accept only part of the data: after 4096 of 10000 bytes, the next turn sends
        // the remaining 5904.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

fs::path temporary_name(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    // The pid separates processes and the atomic counter separates threads: "a.ini" becomes
    // "a.ini.tmp.1234.1". Staying in the target's folder lets replace_file rename within one
    // folder.
    return fs::path(target).concat(".tmp." + std::to_string(getpid()) + "." + std::to_string(++counter));
}

bool write_new_file(const fs::path& path, std::string_view content, mode_t mode) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return false;
    // open masks the mode with the umask (0666 under 022 gives 0644), so fchmod sets it exactly.
    // fsync comes before any rename, so that the target's name is not given to data still
    // unwritten.
    const bool written = fchmod(fd, mode) == 0 && write_all(fd, content) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (written && closed) return true;
    // Reached only after O_EXCL has created the file here, so this never removes a file that
    // existed before the call.
    unlink(path.c_str());
    return false;
}

// Settings files are read by the dozen at each start: plain reads, without a stream's set-up.
std::optional<std::string> read_file(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[16384];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return content;
}

bool replace_file(const fs::path& path, std::string_view content, mode_t mode) {
    const fs::path temporary = temporary_name(path);
    if (!write_new_file(temporary, content, mode)) return false;
    if (rename(temporary.c_str(), path.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

FileLock::FileLock(const fs::path& path, bool wait, bool create) {
    const int fd = open(path.c_str(), (create ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        error_ = errno;
        close(fd);
        return;
    }
    fd_ = fd;
}

FileLock::~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing the only descriptor drops the flock
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)), error_(other.error_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
    }
    return *this;
}

}  // namespace winport::detail
