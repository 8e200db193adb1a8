#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace winport::detail {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);

// A name for a temporary file beside `target`, unique across the threads and processes.
std::filesystem::path temporary_name(const std::filesystem::path& target);

// Writes `content` to a file that must not exist yet, with `mode`, and flushes it to disk.
bool write_new_file(const std::filesystem::path& path, std::string_view content, mode_t mode);

// Replaces `path` so that readers see the old or the new content, never a mix: the bytes go
// to a temporary file beside it, which is then renamed over the target.
bool replace_file(const std::filesystem::path& path, std::string_view content, mode_t mode = 0644);

// An exclusive flock held for a scope; `locked()` is false when the lock could not be taken.
// The descriptor is close-on-exec, so started programs never inherit the lock.
class FileLock {
public:
    // Blocks until the lock is free when `wait` is true, else fails at once when it is taken.
    FileLock(const std::filesystem::path& path, bool wait, bool create = true);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return fd_ >= 0; }
    // errno of the failed attempt: EWOULDBLOCK when another holder has it, ENOENT when the file
    // is missing and `create` was false.
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace winport::detail
