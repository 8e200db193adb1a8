/*
 * Carries a downloaded update over to the program that installs it. build_update_step_list saves
 * the choice as a JSON plan in the update folder; check_update_and_start, possibly in a later run,
 * reads that plan back, hashes the listed files again, may ask the user, and then starts the
 * updater or opens the installation file. The remaining methods tell whether an update is under
 * way here or in another process, and bring its window to the front. They find the updater by its
 * path under the data root, which therefore has to be the same everywhere.
 */
#include <cerrno>
#include <filesystem>
#include <rapidjson/document.h>
#include <rapidjson/encodings.h>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_download_patch.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/login_texts.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/other_instances.h"
#include "ferlo_host/update_schedule.h"
#include "framework/text.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "uilib/language.h"
#include "uilib/message_box.h"
#include "winport/named_mutex.h"
#include "winport/outside_json.h"
#include "winport/process.h"

namespace ferlo {
namespace {

namespace fs = std::filesystem;
using qel::kx::utility::utf16_to_wide;
using qel::kx::utility::wide_to_utf8;
using json_value = rapidjson::GenericValue<rapidjson::UTF16<char16_t>>;
using json_document = rapidjson::GenericDocument<rapidjson::UTF16<char16_t>>;

constexpr const wchar_t* updater_name = L"mirvo_update";
constexpr const wchar_t* client_name = L"Mirvo";

std::wstring language(const wchar_t* section, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(section, key).GetData();
}

const json_value* member(const json_value& object, const char16_t* key) {
    // A value that is not an object gives null, so a malformed list entry is refused as an
    // incomplete record instead of reaching FindMember, which needs an object.
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

std::wstring text_of(const json_value& value) {
    return utf16_to_wide(std::u16string(value.GetString(), value.GetStringLength()));
}

// A listed file the updater will use: it lies in the update folder and still hashes to its
// recorded MD5 (the folder is writable by the user, so it is checked again before every start).
bool listed_file_intact(const json_value& record, const std::wstring& update_folder) {
    const json_value* path = member(record, u"file_path");
    const json_value* md5 = member(record, u"file_md5");
    if (!path || !path->IsString() || !md5 || !md5->IsString()) {
        update_log(L"dlg_download_patch::check_update_and_start() file record incomplete!");
        return false;
    }
    const std::wstring file = text_of(*path);
    // Tested before hashing, so a path that leads out of the update folder is refused without the
    // file being read.
    if (!path_inside(file, update_folder)) {
        update_log(
            L"dlg_download_patch::check_update_and_start() file outside the update folder, file_path=%ls",
            file.c_str());
        return false;
    }
    std::wstring expected = text_of(*md5);
    // The plan's digest may be in either case, while file_md5_upper gives upper case and the
    // comparison is exact.
    for (wchar_t& c : expected)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    // No progress receiver is passed, so this second check leaves the percentage of the update
    // window alone.
    const std::optional<std::wstring> digest = file_md5_upper(file, nullptr);
    if (!digest || *digest != expected) {
        update_log(L"dlg_download_patch::check_update_and_start() file check failed, file_path=%ls",
                   file.c_str());
        return false;
    }
    return true;
}

bool plan_files_intact(const json_value& plan, const std::wstring& update_folder) {
    // A missing update_list, or one that is not an array, is no failure here; the installation
    // branch of check_update_and_start tests for it on its own. One bad record refuses the whole
    // plan.
    if (const json_value* list = member(plan, u"update_list"); list && list->IsArray()) {
        for (const json_value& record : list->GetArray())
            if (!listed_file_intact(record, update_folder)) return false;
    }
    const json_value* special = member(plan, u"update_special");
    // The special file is optional, but once the key is present its record must pass the same
    // check as the others.
    return !special || listed_file_intact(*special, update_folder);
}

bool target_still_wanted(main_object& main, const std::wstring& target) {
    qel::kx::statebank_wrapper* data = main.get_statebank_wrapper();
    qel::glb::icommon_data_mgr* common = data ? data->common_data_mgr.get() : nullptr;
    // Without a common data manager to ask, the target counts as still wanted.
    return !common || common->can_update_new_ver(target.c_str());
}

// Copies `from` over `to`; `source` and `target` name them in the log line ("src_file", "dst_file").
void copy_beside(const std::wstring& from, const std::wstring& to, const wchar_t* source,
                 const wchar_t* target) {
    std::error_code error;
    // The error_code form reports a failure instead of throwing. The failure is only logged, and
    // start_update goes on to the launch, whose own result decides.
    fs::copy_file(wide_to_utf8(from), wide_to_utf8(to), fs::copy_options::overwrite_existing, error);
    if (error) {
        update_log(L"dlg_download_patch::start_update() CopyFile failed, %ls=%ls, %ls=%ls, err=%d", source,
                   from.c_str(), target, to.c_str(), error.value());
    } else {
        update_log(L"dlg_download_patch::start_update() CopyFile succ, %ls=%ls, %ls=%ls", source,
                   from.c_str(), target, to.c_str());
    }
}

bool runs_elsewhere(const std::wstring& program) {
    // An unset hook means that no other process is known, so the answer is false.
    return dlg_download_patch::hooks().runs_in_other_process &&
           dlg_download_patch::hooks().runs_in_other_process(program);
}

}  // namespace

update_hooks& dlg_download_patch::hooks() {
    // Built on the first call and returned by reference, so a caller can replace single hooks. The
    // last one starts empty, which is why hooks are tested before they are called.
    static update_hooks wiring{runs_in_other_instance,
                               [](const std::vector<std::wstring>& programs) {
                                   // instance() is looked up when the hook runs, not when the
                                   // table is built.
                                   show_update_in_other_instances(instance().GetHWND(), programs);
                               },
                               [](const std::wstring& target) {
                                   return winport::start_process(L"/usr/bin/xdg-open", {target}).ok();
                               },
                               {}};
    return wiring;
}

bool dlg_download_patch::build_update_step_list() {
    update_log(L"dlg_download_patch::build_update_step_list() enter!");
    update_plan plan{choice_.target_version, choice_.update_style, choice_.update_self, {},
                     installation_url_,      choice_.special};
    for (const auto& [name, file] : choice_.files) plan.update_list.push_back(file);
    // check_update_and_start works out its folder from the data root and the installation id and
    // does not read update_folder_. The two must name the same folder, or the saved plan is not
    // found.
    return save_file_unicode(update_folder_ + L"update_step_list.json", plan_json(plan));
}

// With `start` false it only reports whether a plan for a still wanted version exists, without
// hashing its files. With `start` true the result is also true when the user declines, so true
// does not prove that anything was launched. False means there is no usable plan, a file failed
// its check or the launch failed.
bool dlg_download_patch::check_update_and_start(bool ask, bool start) {
    main_object* main = main_object::instance();
    if (!main) return false;
    // The installation id gives each installation its own folder under the shared data root, so
    // one does not pick up the plan of another.
    const std::wstring folder = std::wstring(main->get_path(qel::kx::path_data_root)) + L"update/" +
                                install_id(main->get_path(qel::kx::path_root)) + L"/";
    const std::wstring plan_path = folder + L"update_step_list.json";
    std::error_code error;
    if (!fs::exists(wide_to_utf8(plan_path), error)) {
        update_log(
            L"dlg_download_patch::check_update_and_start GetFileAttributes failed path_config_path=%ls",
            plan_path.c_str());
        return false;
    }
    std::u16string text;
    if (!read_file_unicode(plan_path, text)) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"check_update_ready() read_file failed!");
        return false;
    }
    QEL_LOG(QEL_BUG | QEL_LM_BUG, L"check_update_ready() config is below:\r\n%ls\r\n",
            utf16_to_wide(text).c_str());
    json_document plan;
    winport::json::parse(plan, text.c_str());
    if (plan.HasParseError() || !plan.IsObject()) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"check_update_ready() parse failed!");
        return false;
    }
    const json_value* target = member(plan, u"target_version");
    if (!target || !target->IsString()) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"check_update_ready() config have not target_version!");
        return false;
    }
    // The plan may be older than this run, so its target version is put to the common data manager
    // again before anything is offered.
    if (!target_still_wanted(*main, text_of(*target))) {
        update_log(L"dlg_download_patch::check_update_and_start target_version=%ls",
                   text_of(*target).c_str());
        return false;
    }
    if (!start) {
        update_log(L"dlg_download_patch::check_update_and_start is_start=%d", 0);
        return true;
    }
    const json_value* style = member(plan, u"update_style");
    if (!style || !style->IsInt()) {
        QEL_LOG(QEL_BUG | QEL_LM_BUG, L"check_update_ready() config have not update_style!");
        return false;
    }
    // Comes before the question, so the user is not asked about an update whose files would then
    // be refused.
    if (!plan_files_intact(plan, folder)) return false;
    if (ask) {
        const std::wstring product = language(L"common", L"product_name");
        // Over the update window when it shows: beneath it, its full bar would be all a user saw.
        const int answer = UiLib::MessageBoxW::Show(
            is_window_open() ? GetHWND() : nullptr, language(L"download_update", L"update_downloaded").c_str(),
            fill_text(language(L"download_update", L"update_note_caption"), product).c_str(),
            UiLib::MessageBoxW::MBB_OKCANCEL, UiLib::MessageBoxW::MBI_WARNING, 0, 8);
        // Any answer but the first button leaves the plan and its files in place, and a later call
        // can offer them again.
        if (answer != UiLib::MessageBoxW::MBR_FIRST) return true;
    }
    // Stays false for an unknown style or an unset desktop hook, which leads to the "nothing
    // started" return below.
    bool started = false;
    switch (style->GetInt()) {
        case 0:
        // Single patches and the full patch both go to the updater program; only style 2 hands a
        // file to the desktop.
        case 1:
            started = start_update();
            break;
        case 2: {
            const json_value* list = member(plan, u"update_list");
            if (!list || !list->IsArray()) {
                QEL_LOG(QEL_BUG | QEL_LM_BUG, L"check_update_ready() config have not update_list!");
                return false;
            }
            if (list->Empty()) {
                QEL_LOG(QEL_BUG | QEL_LM_BUG, L"check_update_ready() update_list size of version_list is 0!");
                return false;
            }
            for (const json_value& record : list->GetArray()) {
                const json_value* path = member(record, u"file_path");
                // Only the first record with a text path is opened. The break below ends the
                // search whether or not the opening worked.
                if (!path || !path->IsString()) continue;
                started = hooks().open_with_desktop && hooks().open_with_desktop(text_of(*path));
                break;
            }
            break;
        }
        default:
            break;
    }
    if (!started) {
        // Nothing runs the update: the client stays.
        update_log(L"dlg_download_patch::check_update_and_start nothing started, update_style=%d",
                   style->GetInt());
        return false;
    }
    // Both event centres are told, and only after a successful launch, so a refused, declined or
    // failed start sends nothing.
    get_main_event_center().PostEvent(EVT_PATCH_UPDATE_LAUNCHED);
    get_login_event_center().PostEvent(EVT_PATCH_UPDATE_LAUNCHED);
    return true;
}

// Copies the updater out of the program folder and runs that copy, with the update root as its
// working folder. The program folder and the product name are its two arguments. main_object must
// exist, which check_update_and_start has tested before it calls this.
bool dlg_download_patch::start_update() {
    update_log(L"dlg_download_patch::__start_update()");
    main_object* main = main_object::instance();
    const std::wstring update_root = std::wstring(main->get_path(qel::kx::path_data_root)) + L"update/";
    const std::wstring program_folder = main->get_path(qel::kx::path_exe);
    const std::wstring updater = update_root + updater_name;
    copy_beside(program_folder + updater_name, updater, L"src_file", L"dst_file");
    std::error_code error;
    // The resource library is optional: it is copied when the program folder has one and passed
    // over without a log line otherwise.
    if (fs::exists(wide_to_utf8(program_folder + L"SkinUpdateRes.dll"), error))
        copy_beside(program_folder + L"SkinUpdateRes.dll", update_root + L"SkinUpdateRes.dll",
                    L"src_res_file", L"dst_res_file");
    const std::wstring product = language(L"common", L"product_name");
    update_log(L"dlg_download_patch::start_update() path=%ls, param=%ls %ls", updater.c_str(),
               program_folder.c_str(), product.c_str());
    const winport::SpawnResult started = winport::start_process(updater, {program_folder, product},
                                                                winport::ProcessWindow::inherit, update_root);
    if (!started.ok())
        update_log(L"dlg_download_patch::start_update() start failed, path=%ls, err=%d", updater.c_str(),
                   started.error);
    // Reports only that the process was started, not that the update succeeded.
    return started.ok();
}

// Looks from the nearest sign to the farthest: the visible window of this process, then with
// `check_hidden` a hidden window or the installation's update mutex, and last the updater running
// in another process. A caller that passes false therefore gets no yes for an update that runs
// behind a hidden window.
bool dlg_download_patch::is_updating(bool check_hidden) {
    update_log(L"dlg_download_patch::is_updating() enter");
    if (is_window_open() && visible_) {
        update_log(L"dlg_download_patch::is_updating() 1");
        return true;
    }
    main_object* main = main_object::instance();
    if (!main) return false;
    if (check_hidden) {
        if (is_window_open()) {
            update_log(L"dlg_download_patch::is_updating() 2");
            return true;
        }
        // The mutex name comes from the installation's root path, so a holder working on a
        // different installation does not count.
        if (winport::NamedMutex::is_held(update_mutex_name(main->get_path(qel::kx::path_root)))) {
            update_log(L"dlg_download_patch::is_updating() 3");
            return true;
        }
    }
    // Must match the path from which start_update launches its copy; the program of the same name
    // in the program folder is not the one looked for.
    const std::wstring updater =
        std::wstring(main->get_path(qel::kx::path_data_root)) + L"update/" + updater_name;
    if (runs_elsewhere(updater)) {
        update_log(L"dlg_download_patch::is_updating() path=%ls, update_exe_path=%ls!", updater.c_str(),
                   updater.c_str());
        return true;
    }
    update_log(L"dlg_download_patch::is_updating() leave");
    return false;
}

void dlg_download_patch::show_update() {
    // The local window is raised first if there is one. The request to the other processes goes
    // out either way, as the update may be showing there.
    if (is_window_open()) {
        type_ = 2;
        modal_ = true;
        bring_to_front();
    }
    main_object* main = main_object::instance();
    if (!main || !hooks().show_in_other_processes) return;
    hooks().show_in_other_processes(
        {std::wstring(main->get_path(qel::kx::path_data_root)) + L"update/" + updater_name,
         std::wstring(main->get_path(qel::kx::path_exe)) + client_name});
}

bool dlg_download_patch::is_other_client_running() {
    main_object* main = main_object::instance();
    // Asks by full path, so what is looked for is the client in this installation's program
    // folder.
    return main && runs_elsewhere(std::wstring(main->get_path(qel::kx::path_exe)) + client_name);
}

}  // namespace ferlo
