/*
 * A mutex shared between processes by name, built on a flock of a file in the app's runtime
 * folder. The constructor tries once without waiting and records whether it got the lock, found it
 * taken or failed with an errno. The lock is held as long as lock_ exists.
 */
#include "winport/named_mutex.h"

#include <cerrno>

#include "file_io.h"
#include "text.h"
#include "user_dirs.h"
#include "winport/utf8.h"

namespace winport {
namespace {

// Any name becomes one safe file name: bytes other than letters, digits, '-' and '_' are written
// as %XX; names too long for a file name are refused.
std::optional<std::filesystem::path> lock_file(std::wstring_view name) {
    const std::string file = detail::percent_escape(
        detail::to_utf8(name), [](unsigned char byte, std::size_t) { return detail::is_name_byte(byte); });
    // The limit counts escaped bytes, so "é" costs six as %C3%A9; 240 leaves room for ".lock" in
    // the usual 255-byte file name.
    if (file.empty() || file.size() > 240) return std::nullopt;
    const auto folder = detail::app_runtime_folder("mutex");
    if (!folder) return std::nullopt;
    return *folder / (file + ".lock");
}

}  // namespace

struct NamedMutex::Lock {
    detail::FileLock file;
};

NamedMutex::NamedMutex(std::wstring_view name) {
    const auto path = lock_file(name);
    if (!path) {
        error_ = EINVAL;
        return;
    }
    detail::FileLock file(*path, false);
    if (file.locked()) {
        lock_ = std::make_unique<Lock>(Lock{std::move(file)});
        result_ = Result::created;
    } else if (file.error() == EWOULDBLOCK) {
        result_ = Result::already_exists;
    } else {
        error_ = file.error();
    }
}

NamedMutex::~NamedMutex() = default;
NamedMutex::NamedMutex(NamedMutex&&) noexcept = default;
NamedMutex& NamedMutex::operator=(NamedMutex&&) noexcept = default;

void NamedMutex::release() {
    // Destroying the Lock closes its descriptor and so frees the flock; the file itself stays in
    // the folder.
    lock_.reset();
}

bool NamedMutex::is_held(std::wstring_view name) {
    const auto path = lock_file(name);
    if (!path) return false;
    // Probes without creating, so asking about an unused name leaves no file behind; the missing
    // file gives ENOENT and the answer false.
    const detail::FileLock probe(*path, false, false);
    return !probe.locked() && probe.error() == EWOULDBLOCK;
}

}  // namespace winport
