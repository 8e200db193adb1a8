// Where the update of one installation lies. The host's update window names the same folders
// with the same helpers, so the two agree without talking to each other.
#include "mirvo_update/update_folders.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "framework/path.h"
#include "framework/simple_file_log.h"
#include "framework/text.h"
#include "update_files/update_files.h"
#include "winport/known_folders.h"

namespace mirvo_update {

using qel::kx::utility::as_folder;
using qel::kx::utility::create_dir_tree;

folder_access probe_folder(const std::wstring& folder) {
    if (!create_dir_tree(folder.c_str())) return folder_access::missing;
    // A file made and removed again: the only answer that holds for every kind of refusal
    // (permissions, a read-only mount, another user's folder).
    std::string pattern = qel::kx::utility::wide_to_utf8(folder) + ".mirvo_update_probe_XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return errno == EACCES || errno == EPERM || errno == EROFS ? folder_access::refused
                                                                   : folder_access::writable;
    }
    ::close(fd);
    ::unlink(pattern.c_str());
    return folder_access::writable;
}

bool init_path(const std::wstring& install_folder, update_folders& folders) {
    folders = {};
    folders.own_path = winport::program_path();
    folders.install_folder = as_folder(install_folder);
    folders.install_root = folders.install_folder;
    if (!qel::kx::utility::to_parent_dir(folders.install_root)) folders.install_root += L"../";
    folders.update_folder_name = ferlo::install_id(folders.install_root);
    folders.data_folder = folders.install_root + L"data/";

    const std::wstring default_root = ferlo::default_data_root(folders.install_root);
    folders.data_root = qel::kx::utility::read_root_data_path(folders.install_folder);
    if (folders.data_root.empty() || probe_folder(folders.data_root) != folder_access::writable)
        folders.data_root = default_root;
    folders.data_root_writable = probe_folder(folders.data_root) == folder_access::writable;
    if (!folders.data_root_writable) return false;

    const std::wstring log_folder = folders.data_root + L"log/";
    create_dir_tree(log_folder.c_str());
    qel::kx::utility::simple_file_log::instance().set_location(log_folder, L"mirvo_update");
    ferlo::update_log(L"%ls %d", L"update start", 100);
    const std::wstring update_base = folders.data_root + L"update/";
    create_dir_tree(update_base.c_str());
    folders.update_folder = update_base + folders.update_folder_name + L"/";
    create_dir_tree(folders.update_folder.c_str());
    return true;
}

}  // namespace mirvo_update
