// What follows the end of a run: the updated client started, or the download page offered.
#include "mirvo_update/update_outcomes.h"

#include "update_files/update_files.h"
#include "winport/process.h"

namespace mirvo_update {

bool start_client(const update_folders& folders) {
    const std::wstring program = folders.install_folder + L"Mirvo";
    ferlo::update_log(L"dlg_main::on_succ update_exe_path=%ls", program.c_str());
    // Started directly: there is no shell to go through here.
    ferlo::update_log(L"dlg_main::on_succ start_by_shell=%d!", 0);
    return winport::start_process(program, {}, winport::ProcessWindow::hidden, folders.install_folder).ok();
}

bool is_web_address(const std::wstring& url) {
    const std::wstring lower = ferlo::ascii_lower(url);
    for (const std::wstring scheme : {L"http://", L"https://"}) {
        if (lower.size() > scheme.size() && lower.starts_with(scheme)) return true;
    }
    return false;
}

bool open_download_page(const std::wstring& url) {
    ferlo::update_log(L"dlg_main::on_fail() open download webpage, url=%ls", url.c_str());
    if (!is_web_address(url)) return false;
    return winport::start_process(L"/usr/bin/xdg-open", {url}, winport::ProcessWindow::hidden).ok();
}

}  // namespace mirvo_update
