// Installing the patch archives: every replaced file goes to the backup first, so a failure at
// any entry can be undone by moving the backup back.
#include "mirvo_update/patch_install.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <unzip.h>

#include "framework/path.h"
#include "framework/text.h"
#include "mirvo_update/client_processes.h"
#include "mirvo_update/tree_files.h"
#include "update_files/update_files.h"

extern char** environ;

namespace mirvo_update {

using qel::kx::utility::utf8_to_wide;
using qel::kx::utility::wide_to_utf8;

namespace {

constexpr size_t kMaxEntryName = 260;
constexpr int kExtractionShare = 45;

// An open patch archive, closed with its scope.
class zip_reader {
public:
    explicit zip_reader(const std::wstring& path) : file_(unzOpen64(wide_to_utf8(path).c_str())) {}
    ~zip_reader() {
        if (file_ != nullptr) unzClose(file_);
    }
    zip_reader(const zip_reader&) = delete;
    zip_reader& operator=(const zip_reader&) = delete;
    unzFile get() const { return file_; }
    // The entry count, or a negative code.
    long entry_count() const {
        if (file_ == nullptr) return UNZ_ERRNO;
        unz_global_info64 info{};
        const int result = unzGetGlobalInfo64(file_, &info);
        return result == UNZ_OK ? static_cast<long>(info.number_entry) : result;
    }

private:
    unzFile file_;
};

enum class entry_kind { file, folder, other };

struct zip_entry {
    std::wstring name;  // relative to the install root
    entry_kind kind = entry_kind::file;
    std::optional<mode_t> mode;  // the archive's permission bits, when it has usable ones
    tm_unz time{};
    uLong crc = 0;
    ZPOS64_T size = 0;
};

constexpr bool made_on_dos_like(unsigned host) {
    return host == 0 || host == 7 || host == 11 || host == 14;
}

// The entry at the archive's current position; a minizip code on failure.
int read_entry(unzFile zip, zip_entry& entry) {
    unz_file_info64 info{};
    char name[kMaxEntryName * 4 + 1] = {};
    const int result = unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK) return result;
    std::wstring wide = utf8_to_wide(name);
    if (wide.size() > kMaxEntryName) wide.resize(kMaxEntryName);
    entry.name = relative_entry_name(wide);
    entry.time = info.tmu_date;
    entry.crc = info.crc;
    entry.size = info.uncompressed_size;
    const unsigned host = static_cast<unsigned>(info.version >> 8);
    const auto unix_mode = static_cast<mode_t>(info.external_fa >> 16);
    if (made_on_dos_like(host)) {
        entry.kind = (info.external_fa & 0x10) != 0 ? entry_kind::folder : entry_kind::file;
        return UNZ_OK;
    }
    entry.kind = (info.external_fa & 0x40000000u) != 0 ? entry_kind::folder : entry_kind::file;
    if (unix_mode != 0 && !S_ISREG(unix_mode) && !S_ISDIR(unix_mode)) entry.kind = entry_kind::other;
    // Never a set-id or sticky bit from an archive; a mode that lets nobody read counts as unset.
    if ((unix_mode & 0400) != 0) entry.mode = unix_mode & 0777;
    return UNZ_OK;
}

// The permission bits of a file an entry writes: the archive's own pass the user's umask; those
// kept from the file it replaces are set as they were.
struct file_mode {
    mode_t bits = 0644;
    bool kept = false;
};

// Writes the current entry's data into a new file `leaf` of the open folder `folder_fd`.
int extract_entry(unzFile zip, int folder_fd, const std::string& leaf, const zip_entry& entry,
                  const file_mode& mode) {
    fd_guard out(
        ::openat(folder_fd, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode.bits));
    if (out.get() < 0) {
        return errno == EACCES || errno == ETXTBSY || errno == EBUSY || errno == EPERM ? kUnzipCannotCreate
                                                                                       : kUnzipFailed;
    }
    bool written = unzOpenCurrentFile(zip) == UNZ_OK;
    char buffer[65536];
    // The data's CRC and size are checked here: minizip leaves a stored entry's CRC unchecked.
    uLong crc = crc32(0, nullptr, 0);
    ZPOS64_T size = 0;
    while (written) {
        const int got = unzReadCurrentFile(zip, buffer, sizeof buffer);
        if (got == 0) break;
        written = got > 0 && ::write(out.get(), buffer, static_cast<size_t>(got)) == got;
        if (written) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(got));
            size += static_cast<ZPOS64_T>(got);
        }
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK || crc != entry.crc || size != entry.size) written = false;
    // The umask must not take away what the replaced file had (its execute bits above all).
    if (written && mode.kept) written = ::fchmod(out.get(), mode.bits) == 0;
    if (!written || ::fsync(out.get()) != 0) {
        ::unlinkat(folder_fd, leaf.c_str(), 0);
        return kUnzipFailed;
    }
    std::tm when{};
    when.tm_year = static_cast<int>(entry.time.tm_year) - 1900;
    when.tm_mon = static_cast<int>(entry.time.tm_mon);
    when.tm_mday = static_cast<int>(entry.time.tm_mday);
    when.tm_hour = static_cast<int>(entry.time.tm_hour);
    when.tm_min = static_cast<int>(entry.time.tm_min);
    when.tm_sec = static_cast<int>(entry.time.tm_sec);
    when.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&when);
    if (seconds != -1) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ::futimens(out.get(), times);
    }
    return kUnzipOk;
}

std::wstring parent_of(const std::wstring& relative) {
    const auto slash = relative.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : relative.substr(0, slash + 1);
}

std::string leaf_of(const std::wstring& relative) {
    const auto slash = relative.rfind(L'/');
    return wide_to_utf8(slash == std::wstring::npos ? relative : relative.substr(slash + 1));
}

// Walks every entry of `archive`; `visit` answers false to stop. An archive or entry that cannot
// be read is logged with `read_line` (its code) and stops the walk too.
template <typename Visit>
bool for_each_entry(const update_item& archive, const wchar_t* read_line, Visit visit) {
    zip_reader zip(archive.read_path());
    const long count = zip.entry_count();
    if (count < 0) {
        ferlo::update_log(L"dlg_main::unzip() GetZipItem1 failed, res = %d", static_cast<int>(count));
        return false;
    }
    for (long index = 0; index < count; ++index) {
        int result = index == 0 ? unzGoToFirstFile(zip.get()) : unzGoToNextFile(zip.get());
        zip_entry entry;
        if (result == UNZ_OK) result = read_entry(zip.get(), entry);
        if (result == UNZ_OK && entry.kind == entry_kind::other) result = kEntryNotRegular;
        if (result != UNZ_OK) {
            ferlo::update_log(read_line, result);
            return false;
        }
        if (!visit(zip.get(), entry)) return false;
    }
    return true;
}

// First pass: folders made under the root and in the backup, file entries counted.
bool prepare_entries(update_state& state, int root_fd, const std::wstring& backup) {
    for (const update_item& item : state.update_list) {
        const bool ok = for_each_entry(
            item, L"dlg_main::unzip() GetZipItem2 failed, res = %d", [&](unzFile, const zip_entry& entry) {
                if (entry.kind == entry_kind::file) {
                    state.total_entries += 1;
                    return true;
                }
                const std::wstring dest = state.folders.install_root + entry.name;
                fd_guard made(open_folder_under(root_fd, entry.name, true, &state.created));
                if (made.get() < 0) {
                    ferlo::update_log(L"dlg_main::unzip() dir_create failed, dest = %ls", dest.c_str());
                    return false;
                }
                const std::wstring saved = qel::kx::utility::as_folder(backup + entry.name);
                if (!qel::kx::utility::create_dir_tree(saved.c_str())) {
                    ferlo::update_log(L"dlg_main::unzip() dir_create failed, backup = %ls", saved.c_str());
                    return false;
                }
                return true;
            });
        if (!ok) return false;
    }
    return true;
}

// An installed file of the run, by its folder and name: the same file however an entry spells
// its path ("bin//a.dll", "./bin/a.dll").
using installed_file = std::tuple<dev_t, ino_t, std::string>;

std::optional<installed_file> identify(int folder_fd, const std::string& leaf) {
    struct stat folder {};
    if (::fstat(folder_fd, &folder) != 0) return std::nullopt;
    return installed_file{folder.st_dev, folder.st_ino, leaf};
}

// The permission bits of the regular file `leaf` of the open folder, when there is one.
std::optional<mode_t> installed_mode(int folder_fd, const std::string& leaf) {
    struct stat info {};
    if (::fstatat(folder_fd, leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return info.st_mode & 0777;
}

// Second pass, one file entry: the installed file to the backup, then the entry in its place.
// `replaced` holds the files this run has already written: the backup keeps the version from
// before the run, so a later archive's copy of the same file only removes the earlier one.
bool install_entry(update_state& state, int root_fd, const std::wstring& backup, const update_item& item,
                   unzFile zip, const zip_entry& entry, std::set<installed_file>& replaced) {
    const std::wstring dest = state.folders.install_root + entry.name;
    const std::wstring saved = backup + entry.name;
    const std::string leaf = leaf_of(entry.name);
    const auto move_failed = [&](int error) {
        ferlo::update_log(L"dlg_main::unzip() MoveFileEx failed, dest=%ls, backup=%ls, err=%d", dest.c_str(),
                          saved.c_str(), error);
    };
    fd_guard folder(open_folder_under(root_fd, parent_of(entry.name), true, &state.created));
    if (folder.get() < 0) {
        move_failed(errno);
        return false;
    }
    const std::wstring saved_parent = parent_of(saved);
    qel::kx::utility::create_dir_tree(saved_parent.c_str());
    fd_guard saved_folder(::open(wide_to_utf8(saved_parent).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (saved_folder.get() < 0) {
        move_failed(errno);
        return false;
    }
    const std::optional<installed_file> identity = identify(folder.get(), leaf);
    if (!identity) {
        move_failed(errno);
        return false;
    }
    // An archive without permission bits (made on a DOS-like host) keeps those of the file it
    // replaces, so a patched program still starts; a new file gets 0644.
    file_mode mode;
    if (entry.mode) {
        mode.bits = *entry.mode;
    } else if (const std::optional<mode_t> installed = installed_mode(folder.get(), leaf)) {
        mode = {*installed, true};
    }
    if (replaced.insert(*identity).second) {
        const int moved = move_file(folder.get(), leaf, saved_folder.get(), leaf);
        if (moved != 0) {
            move_failed(moved);
            // Nothing there (a new file) is no loss, but the restore must remove it; an
            // installed file that could not be saved must not be overwritten.
            if (moved != ENOENT) return false;
            state.created.push_back(entry.name);
        }
    } else if (::unlinkat(folder.get(), leaf.c_str(), 0) != 0 && errno != ENOENT) {
        move_failed(errno);
        return false;
    }
    int result = extract_entry(zip, folder.get(), leaf, entry, mode);
    if (result != kUnzipOk) {
        ferlo::update_log(L"dlg_main::unzip() UnzipItem failed, patch_file=%ls, unzip_file=%ls res = %d",
                          item.file_path.c_str(), dest.c_str(), result);
        if (result != kUnzipCannotCreate) return false;
        kill_all_app_process(state);
        result = extract_entry(zip, folder.get(), leaf, entry, mode);
        if (result != kUnzipOk) {
            ferlo::update_log(
                L"dlg_main::unzip() UnzipItem failed again, patch_file=%ls, unzip_file=%ls res = %d",
                item.file_path.c_str(), dest.c_str(), result);
            return false;
        }
    }
    ferlo::update_log(L"dlg_main::unzip() UnzipItem succ file=%ls!", dest.c_str());
    state.entries_done += 1;
    state.set_percent(
        step_percent(state.base_percent, state.entries_done, state.total_entries, kExtractionShare));
    return true;
}

// Removes what the run added, the last made first (a file before the folder made for it), without
// following links.
void remove_created(const update_state& state) {
    fd_guard root(::open(wide_to_utf8(state.folders.install_root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) return;
    for (auto made = state.created.rbegin(); made != state.created.rend(); ++made) {
        fd_guard folder(open_folder_under(root.get(), parent_of(*made), false));
        if (folder.get() < 0) continue;
        const std::string leaf = leaf_of(*made);
        if (::unlinkat(folder.get(), leaf.c_str(), 0) != 0 && errno == EISDIR)
            ::unlinkat(folder.get(), leaf.c_str(), AT_REMOVEDIR);
        ferlo::update_log(L"dlg_main::restore() removed what the run added, file=%ls", made->c_str());
    }
}

}  // namespace

std::wstring relative_entry_name(std::wstring name) {
    const auto separator = [](wchar_t c) { return c == L'/' || c == L'\\'; };
    for (bool changed = true; changed;) {
        changed = false;
        if (name.size() >= 2 && name[1] == L':') {
            name.erase(0, 2);
            changed = true;
        } else if (!name.empty() && separator(name[0])) {
            name.erase(0, 1);
            changed = true;
        } else if (name.size() >= 3 && name[0] == L'.' && name[1] == L'.' && separator(name[2])) {
            name.erase(0, 3);
            changed = true;
        } else {
            for (const wchar_t* up : {L"\\..\\", L"\\../", L"/../", L"/..\\"}) {
                const auto at = name.find(up);
                if (at == std::wstring::npos) continue;
                name.erase(0, at + 4);
                changed = true;
                break;
            }
        }
    }
    for (wchar_t& c : name) {
        if (c == L'\\') c = L'/';
    }
    return name;
}

std::wstring backup_folder(const update_folders& folders) {
    return folders.update_folder + L"backup/";
}

bool unzip(update_state& state) {
    ferlo::update_log(L"dlg_main::unzip()");
    const std::wstring backup = backup_folder(state.folders);
    delete_all_file(backup);
    fd_guard root(
        ::open(wide_to_utf8(state.folders.install_root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0) {
        ferlo::update_log(L"dlg_main::unzip() dir_create failed, dest = %ls",
                          state.folders.install_root.c_str());
        return false;
    }
    if (!prepare_entries(state, root.get(), backup)) return false;
    std::set<installed_file> replaced;
    for (const update_item& item : state.update_list) {
        const bool ok =
            for_each_entry(item, L"dlg_main::unzip() GetZipItem3 failed, res = %d",
                           [&](unzFile zip, const zip_entry& entry) {
                               if (entry.kind == entry_kind::folder) return true;
                               return install_entry(state, root.get(), backup, item, zip, entry, replaced);
                           });
        if (!ok) return false;
    }
    state.earn_percent(kExtractionShare);
    return true;
}

bool special_op(const update_state& state) {
    ferlo::update_log(L"dlg_main::special_op()");
    if (!state.special_item) {
        ferlo::update_log(L"dlg_main::special_op() no special_op!");
        return true;
    }
    const std::wstring& path = state.special_item->file_path;
    const std::string program = wide_to_utf8(state.special_item->read_path());
    std::string name = wide_to_utf8(path);
    char* argv[] = {name.data(), nullptr};
    // The checked descriptor stays open in the program (a script's interpreter reads it by name).
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (state.special_item->checked) {
        const int fd = state.special_item->checked->get();
        ::posix_spawn_file_actions_adddup2(&actions, fd, fd);
    }
    pid_t child = 0;
    int error = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error == 0) {
        int status = 0;
        pid_t waited = 0;
        do {
            waited = ::waitpid(child, &status, 0);
        } while (waited < 0 && errno == EINTR);
        if (waited == child) return true;
        error = errno;
    }
    ferlo::update_log(L"dlg_main::special_op() WaitForSingleObject failed, path=%ls, err=%d!", path.c_str(),
                      error);
    return false;
}

void restore(const update_state& state) {
    ferlo::update_log(L"dlg_main::restore()!");
    const std::wstring backup = backup_folder(state.folders);
    ferlo::update_log(L"dlg_main::restore() str_src=%ls, str_dest=%ls!", backup.c_str(),
                      state.folders.install_root.c_str());
    copy_folder(backup, state.folders.install_root);
    remove_created(state);
}

}  // namespace mirvo_update
