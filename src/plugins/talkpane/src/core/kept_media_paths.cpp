/*
 * Maps a key to a path and to the identity its file had when kept. `keep_media_path` takes the
 * identity and stores it; `kept_media_path` takes it again and gives the path only if the two are
 * equal, else drops the entry. One mutex protects the table, and the file system is asked outside
 * it, so a slow disk does not hold up other threads' lookups.
 */
#include "kept_media_paths.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

#include "talkpane/file_helpers.h"

namespace qel::talkpane {

namespace {

// Device and inode tell a replaced file, size and modification time a rewritten one. The change
// time also moves when a file's modification time is set back by hand.
struct file_identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const file_identity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// The identity of the regular file the path itself names (a link is no plain file: false).
std::atomic<size_t> identity_checks{0};

bool identity_of(const std::filesystem::path& path, file_identity& identity) {
    // Relaxed order is enough: the counter is only a total and guards no other data.
    identity_checks.fetch_add(1, std::memory_order_relaxed);
    struct stat info {};
    // `lstat` looks at the link itself, where `stat` would follow it and report the target as a
    // regular file.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    identity = file_identity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    return true;
}

struct kept_answer {
    std::wstring path;
    // As the system names it: converted once.
    std::filesystem::path native;
    file_identity identity;
};

std::mutex guard;
std::unordered_map<std::wstring, kept_answer> answers;

}  // namespace

size_t kept_media_probes() {
    return identity_checks.load(std::memory_order_relaxed);
}

std::wstring kept_media_path(const std::wstring& key) {
    kept_answer kept;
    {
        const std::lock_guard<std::mutex> lock(guard);
        const auto found = answers.find(key);
        if (found == answers.end()) return {};
        // Copied whole, because another thread may erase or clear the entry once the lock is
        // released.
        kept = found->second;
    }
    file_identity now;
    if (identity_of(kept.native, now) && now == kept.identity) return kept.path;
    const std::lock_guard<std::mutex> lock(guard);
    // Erased by key, as the iterator found earlier may no longer be valid after the lock was given
    // up.
    answers.erase(key);
    return {};
}

void keep_media_path(const std::wstring& key, const std::wstring& path) {
    // A conversation's pictures, a few hundred at most: the table starts again when full.
    constexpr size_t kMaxKept = 512;
    const std::filesystem::path native = native_path(path);
    file_identity identity;
    // An entry already kept under the key stays when the new path is refused; its own check
    // decides at the next lookup.
    if (!identity_of(native, identity)) return;
    const std::lock_guard<std::mutex> lock(guard);
    // With 512 entries in the table, the next keep empties it and leaves just the new one. Dropped
    // answers only cost a fresh check.
    if (answers.size() >= kMaxKept) answers.clear();
    answers[key] = kept_answer{path, native, identity};
}

}  // namespace qel::talkpane
