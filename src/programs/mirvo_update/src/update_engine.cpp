// The order of an update's steps, with the status and share of the percent each one owns.
#include "mirvo_update/update_engine.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "framework/text.h"
#include "mirvo_update/patch_install.h"
#include "mirvo_update/tree_files.h"
#include "mirvo_update/update_plan_reader.h"
#include "update_files/update_files.h"
#include "winport/registry.h"

namespace mirvo_update {

namespace {

constexpr int32_t kVerificationShare = 30;

// Runs one step under its status; a step that fails ends the run as failed.
template <typename Step>
bool run_step(update_state& state, int32_t status, Step step) {
    state.set_status(status);
    if (step(state)) return true;
    state.set_status(e_update_status_failed);
    return false;
}

}  // namespace

int32_t verification_progress::on_progress(uint64_t bytes_done, uint64_t) {
    state_.bytes_current = state_.bytes_verified + static_cast<double>(bytes_done);
    state_.set_percent(
        step_percent(state_.base_percent, state_.bytes_current, state_.total_bytes, kVerificationShare));
    return 0;
}

bool check_file(update_state& state, update_item& item, IStatusCallback* progress) {
    const std::string path = qel::kx::utility::wide_to_utf8(item.file_path);
    auto opened = std::make_shared<const fd_guard>(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (opened->get() < 0 || ::fstat(opened->get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        ferlo::update_log(L"dlg_main::__check_file() file not found, file_path=s");
        return false;
    }
    // Hashed through the descriptor, so the bytes checked are the ones kept.
    const std::wstring by_descriptor = L"/proc/self/fd/" + std::to_wstring(opened->get());
    const std::optional<std::wstring> digest = ferlo::file_md5_upper(by_descriptor, progress);
    if (!digest) {
        ferlo::update_log(L"dlg_main::__check_file() MD5_File failed, file_path=%ls", item.file_path.c_str());
        return false;
    }
    if (*digest != item.md5) {
        ferlo::update_log(
            L"dlg_main::check_update_file() md5 check failed, file_path=%ls, cal_md5=%ls, file_md5=%ls",
            item.file_path.c_str(), digest->c_str(), item.md5.c_str());
        return false;
    }
    item.checked = std::move(opened);
    state.bytes_verified += item.size;
    return true;
}

bool check_update_file(update_state& state) {
    ferlo::update_log(L"dlg_main::check_update_file()");
    if (!load_update_plan(state)) return false;
    verification_progress progress(state);
    for (update_item& item : state.update_list) {
        if (!check_file(state, item, &progress)) return false;
    }
    if (state.special_item && !check_file(state, *state.special_item, &progress)) return false;
    state.earn_percent(kVerificationShare);
    return true;
}

void update_thread(update_state& state, const wait_timing& timing) {
    state.start_tick = winport::clock().steady_now();
    bool another_updater = false;
    if (is_same_process_run(state, another_updater) && another_updater) {
        state.set_status(e_update_status_exist);
        return;
    }
    if (!run_step(state, e_update_status_check, check_update_file)) return;
    state.set_status(e_update_status_prepare);
    // The wait sets its own end: 9, or 10 for another updater.
    if (!wait_process_exit(state, timing)) return;
    if (!run_step(state, e_update_status_update, unzip)) return;
    if (!run_step(state, e_update_status_special, special_op)) return;
    state.set_status(e_update_status_clean);
    delete_all_file(state.folders.update_folder);
    state.set_status(e_update_status_cleaned);
    state.base_percent = 100;
    state.set_percent(100);
    state.set_status(e_update_status_succ);
}

void undo_update(const update_state& state) {
    restore(state);
    delete_all_file(state.folders.update_folder);
}

void write_reg_ver(const update_state& state, const std::wstring& product) {
    const std::wstring key_path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + product;
    ferlo::update_log(L"dlg_main::__write_reg_ver() str_reg_path=%ls!", key_path.c_str());
    const auto hive = winport::RegistryKey::root(winport::RegistryRoot::current_user);
    if (!hive) return;
    const auto key = hive->open_subkey(key_path);
    if (!key || !key->get_string(L"DisplayVersion")) return;
    if (!key->set_string(L"DisplayVersion", state.target_version))
        ferlo::update_log(L"dlg_main::__write_reg_ver() RegSetValueEx failed, lRet=%d, err=%d!", 1, errno);
}

}  // namespace mirvo_update
