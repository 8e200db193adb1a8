#include "mirvo_update/tree_files.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "framework/path.h"
#include "framework/text.h"
#include "update_files/update_files.h"

namespace mirvo_update {

using qel::kx::utility::utf8_to_wide;
using qel::kx::utility::wide_to_utf8;

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The regular file's bytes copied into a new file of the same permissions (set-id bits dropped).
int copy_regular_file(int from_fd, const std::string& from_name, int to_fd, const std::string& to_name) {
    fd_guard in(::openat(from_fd, from_name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0) return errno;
    const std::string temporary = to_name + ".mirvo_update_part";
    fd_guard out(::openat(to_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          info.st_mode & 0777));
    if (out.get() < 0) return errno;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0 || ::write(out.get(), buffer, static_cast<size_t>(got)) != got) {
            const int error = got < 0 ? errno : EIO;
            ::unlinkat(to_fd, temporary.c_str(), 0);
            return error;
        }
    }
    ::fchmod(out.get(), info.st_mode & 0777);
    if (::fsync(out.get()) != 0 || ::renameat(to_fd, temporary.c_str(), to_fd, to_name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(to_fd, temporary.c_str(), 0);
        return error;
    }
    return ::unlinkat(from_fd, from_name.c_str(), 0) == 0 ? 0 : errno;
}

// Moves the files of `source` into the open folder `destination_fd` (`destination` names it in
// the log lines).
void move_tree(const std::wstring& source, int destination_fd, const std::wstring& destination) {
    const std::string source_bytes = wide_to_utf8(source);
    fd_guard source_fd(::open(source_bytes.c_str(), kFolderFlags));
    if (source_fd.get() < 0) return;
    DIR* listing = ::fdopendir(::dup(source_fd.get()));
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::fstatat(source_fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const std::wstring wide_name = utf8_to_wide(name);
        if (S_ISDIR(info.st_mode)) {
            fd_guard child(open_folder_under(destination_fd, wide_name, true));
            if (child.get() >= 0)
                move_tree(source + wide_name + L"/", child.get(), destination + wide_name + L"/");
            continue;
        }
        const std::wstring from = source + wide_name;
        const std::wstring to = destination + wide_name;
        const int error = move_file(source_fd.get(), name, destination_fd, name);
        if (error == 0) {
            ferlo::update_log(
                L"dlg_main::copy_folder(LPCTSTR src, LPCTSTR dest) MoveFileEx succ, file_src=%ls, "
                L"file_dest=%ls!",
                from.c_str(), to.c_str());
        } else {
            ferlo::update_log(
                L"dlg_main::copy_folder() MoveFileEx failed, file_src=%ls, file_dest=%ls, err=%d",
                from.c_str(), to.c_str(), error);
        }
    }
    ::closedir(listing);
}

}  // namespace

int open_folder_under(int root_fd, const std::wstring& relative, bool create, std::vector<std::wstring>* made) {
    int current = ::dup(root_fd);
    if (current < 0) return -1;
    std::wstring walked;
    std::wstring::size_type start = 0;
    while (start <= relative.size()) {
        const auto end = std::min(relative.find(L'/', start), relative.size());
        const std::wstring part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == L".") continue;
        if (part == L"..") {
            ::close(current);
            errno = EPERM;
            return -1;
        }
        const std::string bytes = wide_to_utf8(part);
        walked += (walked.empty() ? L"" : L"/") + part;
        int next = ::openat(current, bytes.c_str(), kFolderFlags);
        if (next < 0 && errno == ENOENT && create) {
            const bool made_here = ::mkdirat(current, bytes.c_str(), 0755) == 0;
            if (made_here && made) made->push_back(walked);
            if (made_here || errno == EEXIST) next = ::openat(current, bytes.c_str(), kFolderFlags);
        }
        const int error = errno;
        ::close(current);
        if (next < 0) {
            errno = error;
            return -1;
        }
        current = next;
    }
    return current;
}

int move_file(int from_fd, const std::string& from_name, int to_fd, const std::string& to_name) {
    struct stat info {};
    if (::fstatat(from_fd, from_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISLNK(info.st_mode)) return ELOOP;
    if (!S_ISREG(info.st_mode)) return EISDIR;
    struct stat target {};
    if (::fstatat(to_fd, to_name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(target.st_mode))
        return EISDIR;
    if (::renameat(from_fd, from_name.c_str(), to_fd, to_name.c_str()) == 0) return 0;
    if (errno != EXDEV) return errno;
    return copy_regular_file(from_fd, from_name, to_fd, to_name);
}

void copy_folder(const std::wstring& source, const std::wstring& destination) {
    qel::kx::utility::create_dir_tree(destination.c_str());
    fd_guard destination_fd(::open(wide_to_utf8(destination).c_str(), kFolderFlags));
    if (destination_fd.get() < 0) return;
    move_tree(source, destination_fd.get(), destination);
}

bool delete_tree(const std::wstring& folder, bool recursive) {
    namespace fs = std::filesystem;
    std::wstring path = folder;
    if (!path.ends_with(L'/') && !path.ends_with(L'\\')) path += L'/';
    std::error_code error;
    for (fs::directory_iterator it(fs::path(wide_to_utf8(path)), error), end; !error && it != end;
         it.increment(error)) {
        const bool is_folder = it->is_directory(error) && !it->is_symlink(error);
        if (!is_folder) {
            fs::remove(it->path(), error);
        } else if (recursive) {
            fs::remove_all(it->path(), error);
        }
        error.clear();
    }
    return true;
}

bool delete_all_file(const std::wstring& folder) {
    if (folder.empty()) {
        ferlo::update_log(L"dlg_main::delete_all_file path is empty or null");
        return false;
    }
    ferlo::update_log(L"dlg_main::delete_all_file path = %ls", folder.c_str());
    delete_tree(folder, true);
    ferlo::update_log(L"dlg_main::delete_all_file path = %ls complete!", folder.c_str());
    if (::rmdir(wide_to_utf8(folder).c_str()) == 0) {
        ferlo::update_log(L"dlg_main::delete_all_file RemoveDirectory RemoveDirectory folder=%ls!",
                          folder.c_str());
        return true;
    }
    ferlo::update_log(L"dlg_main::delete_all_file RemoveDirectory RemoveDirectory folder=%ls failed!",
                      folder.c_str());
    return false;
}

}  // namespace mirvo_update
