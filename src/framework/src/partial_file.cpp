#include "framework/partial_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qel::kx::utility {

namespace {

constexpr const char* kPartMark = ".part-";
constexpr std::size_t kUniqueLength = 6;  // mkostemp's XXXXXX
// A sweep that removes a part between its making and its lock makes the maker try again with
// another name; more than a few such meetings mean something else removes the folder's files.
constexpr int kMakeAttempts = 8;

bool same_file(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// A temporary file, locked, that its path still names; -1 when none could be made.
int make_locked(const std::string& pattern, std::string& made) {
    for (int attempt = 0; attempt < kMakeAttempts; ++attempt) {
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const int descriptor = ::mkostemp(buffer.data(), O_CLOEXEC);
        if (descriptor < 0) return -1;
        struct stat opened {};
        struct stat named {};
        // A sweep may have taken the file between its making and the lock.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &opened) == 0 &&
            ::stat(buffer.data(), &named) == 0 && same_file(opened, named)) {
            made = buffer.data();
            return descriptor;
        }
        ::close(descriptor);
    }
    return -1;
}

// "." + name + ".part-" + six letters or digits.
bool is_part_name(const std::string& name) {
    const std::size_t mark = name.rfind(kPartMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) return false;
    const std::string unique = name.substr(mark + std::char_traits<char>::length(kPartMark));
    if (unique.size() != kUniqueLength) return false;
    for (const char c : unique)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Removes the part `name` of the open folder when no download holds it.
bool remove_when_abandoned(int folder, const char* name) {
    struct stat seen {};
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) ||
        seen.st_uid != ::geteuid() || (seen.st_mode & 07777) != 0600)
        return false;
    const int descriptor = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return false;
    struct stat opened {};
    // The lock, taken, shows no download holds the file; it stays taken until the file is gone.
    const bool abandoned = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &opened) == 0 &&
                           same_file(seen, opened) && ::unlinkat(folder, name, 0) == 0;
    ::close(descriptor);
    return abandoned;
}

// The process's umask, read without setting it (umask() would change it for every other thread
// for a moment); a mask that cannot be read keeps the file the user's alone.
mode_t process_umask() {
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (!status) return 077;
    char line[128];
    mode_t mask = 077;
    while (std::fgets(line, sizeof line, status)) {
        unsigned int value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value & 0777);
            break;
        }
    }
    std::fclose(status);
    return mask;
}

}  // namespace

partial_file::partial_file(std::string target) : target_(std::move(target)) {}

partial_file::~partial_file() {
    discard();
}

FILE* partial_file::open() {
    if (!temporary_.empty() || target_.empty() || target_.back() == '/') return nullptr;
    const std::string::size_type slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // Hidden, so a folder view shows no half file; the target's own name keeps it recognisable.
    std::string made;
    const int descriptor = make_locked(folder + "." + name + kPartMark + "XXXXXX", made);
    if (descriptor < 0) return nullptr;
    file_ = ::fdopen(descriptor, "wb");
    if (!file_) {
        ::unlink(made.c_str());
        ::close(descriptor);
        return nullptr;
    }
    temporary_ = made;
    return file_;
}

bool partial_file::flush() {
    return file_ && std::fflush(file_) == 0;
}

bool partial_file::commit() {
    if (temporary_.empty()) return false;
    // The part is private while it is written; the whole file is the user's as any file the user
    // makes (its bits pass the umask). Renamed while still open, and so locked: no sweep takes it
    // between the two steps.
    if (!flush() || ::fchmod(::fileno(file_), 0666 & ~process_umask()) != 0 ||
        std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        discard();
        return false;
    }
    temporary_.clear();
    std::fclose(file_);
    file_ = nullptr;
    return true;
}

void partial_file::discard() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

int remove_abandoned_parts(const std::string& folder) {
    const int opened = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) return 0;
    DIR* listing = ::fdopendir(opened);
    if (!listing) {
        ::close(opened);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(listing)) {
        if (is_part_name(entry->d_name) && remove_when_abandoned(::dirfd(listing), entry->d_name)) ++removed;
    }
    ::closedir(listing);
    return removed;
}

}  // namespace qel::kx::utility
