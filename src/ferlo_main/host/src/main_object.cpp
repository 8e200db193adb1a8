#include "ferlo_host/main_object.h"

#include <cwchar>
#include <filesystem>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_download_patch.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/folder_table.h"
#include "ferlo_host/host_events.h"
#include "ferlo_host/update_schedule.h"
#include "framework/path.h"
#include "framework/simple_file_log.h"
#include "framework/text.h"
#include "interface/ilog.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"
#include "winport/profile.h"

namespace ferlo {

namespace {

bool starts_with(const wchar_t* text, const wchar_t* prefix) {
    return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0;
}

// A folder name taken from the login account: one plain path component, nothing that could
// leave the user folder or confuse the file system.
bool is_safe_folder_name(const wchar_t* name) {
    if (!name || !*name) return false;
    const std::wstring text(name);
    if (text == L"." || text == L"..") return false;
    for (wchar_t c : text) {
        if (c == L'/' || c == L'\\' || c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace

main_object::main_object(dll_manager& loader, std::wstring program_folder)
    : loader_(loader), event_bus_([](void* handle) -> qel::kx::idll* {
          return handle ? static_cast<dll_module*>(handle)->object : nullptr;
      }) {
    path(qel::kx::path_exe) = std::move(program_folder);
}

main_object::~main_object() {
    destroy_statebank_wrapper();
}

main_object* main_object::instance() {
    dll_manager* loader = dll_manager::current();
    return loader ? &loader->main() : nullptr;
}

void main_object::remove_registered_handle(void* handle) {
    for (auto it = handles_.begin(); it != handles_.end(); ++it) {
        if (*it == handle) {
            handles_.erase(it);
            return;
        }
    }
}

bool main_object::query_interface(void** out, const wchar_t* name) {
    if (!name || !*name) return false;
    if (starts_with(name, qel::kx::module_ids::prefix)) {
        dll_module* found = loader_.find_module(name);
        if (!found || !found->object) return false;
        found->object->add_ref();
        *out = static_cast<qel::kx::idll*>(found->object);
        return true;
    }
    if (std::wcscmp(name, qel::kx::ilog::interface_name) == 0) {
        dll_module* log = loader_.find_component(qel::kx::module_ids::log);
        return log && log->object->query_interface(out, name);
    }
    return loader_.any_module([&](qel::kx::idll& module) { return module.query_interface(out, name); });
}

bool main_object::register_item(void* item, int32_t kind, intptr_t) {
    if (!item) return false;
    switch (kind) {
        case qel::kx::register_main_tab:
            return register_tab(*static_cast<const qel::kx::main_tab_info*>(item));
        case qel::kx::register_module_handle: {
            const auto* record = static_cast<const qel::kx::module_handle_info*>(item);
            if (record->handle && record->enabled) handles_.push_back(record->handle);
            return true;
        }
        case qel::kx::register_event_subscription: {
            const auto* record = static_cast<const qel::kx::event_subscription*>(item);
            if (record->module && record->ids && record->count > 0) {
                event_bus_.subscribe(record->event_type, record->ids, record->count, record->module);
            }
            return true;
        }
        default:
            return false;
    }
}

bool main_object::register_tab(const qel::kx::main_tab_info& tab) {
    auto text = [](const wchar_t* value) { return std::wstring(value ? value : L""); };
    main_tab_info copy{tab.show_kind,
                       tab.page_kind,
                       text(tab.caption),
                       text(tab.normal_image),
                       text(tab.selected_image),
                       text(tab.name),
                       text(tab.layout_file),
                       text(tab.module_id),
                       tab.window};
    // Plug-ins register tabs from on_regist, after the main window registered itself; a tab
    // that comes earlier has nowhere to go.
    if (!main_window_) return false;
    main_window_->add_main_tab(copy);
    return true;
}

int32_t main_object::send_message(const wchar_t* target, intptr_t a, intptr_t b, intptr_t c) {
    if (!target) return -1;
    if (starts_with(target, qel::kx::module_ids::prefix)) {
        dll_module* found = loader_.find_module(target);
        return found ? found->object->on_message(a, b, c) : -1;
    }
    if (starts_with(target, L"*.*")) {
        loader_.for_each_module([&](qel::kx::idll& module) { module.on_message(a, b, c); });
        return 0;
    }
    return -1;
}

int32_t main_object::post_message(const wchar_t* target, void* record, intptr_t a) {
    if (!target) return -1;
    if (std::wcscmp(target, interface_name) == 0) {
        const auto* post = static_cast<const ferlo::imain_post_record*>(record);
        if (post && post->kind == ferlo::post_kind_broadcast &&
            post->code == qel::kx::events::EVT_ENT_REMOVED && post->value) {
            get_main_event_center().SendEvent(qel::kx::events::EVT_ENT_REMOVED,
                                              static_cast<uintptr_t>(*post->value), 0, nullptr);
        }
        return -1;
    }
    if (starts_with(target, qel::kx::module_ids::prefix)) {
        dll_module* found = loader_.find_module(target);
        return found ? found->object->on_post(record, a) : -1;
    }
    if (starts_with(target, L"*.*")) {
        loader_.for_each_module([&](qel::kx::idll& module) { module.on_post(record, a); });
        return 0;
    }
    return -1;
}

bool main_object::query_interface_ex(void** out, const wchar_t* module_id, const wchar_t* name) {
    dll_module* found = loader_.find_module(module_id);
    return found && found->object->query_interface(out, name);
}

bool main_object::query_interface_by_iid_ex(void** out, const wchar_t* module_id, int32_t iid) {
    dll_module* found = loader_.find_module(module_id);
    return found && found->object->query_interface_by_iid(out, iid);
}

int32_t main_object::dispatch_sys_event(int32_t event_type, int32_t event_id, intptr_t wparam,
                                        intptr_t lparam, qel::kx::event_param* param) {
    return host_dispatch_sys_event(event_bus_, event_type, event_id, wparam, lparam, param);
}

const wchar_t* main_object::get_path(int32_t index) {
    if (index < 0 || index >= path_count) return nullptr;
    const std::wstring& folder = path(index);
    if (!folder.empty()) qel::kx::utility::create_dir_tree(folder.c_str());
    return folder.c_str();
}

std::wstring main_object::get_skin_logo_path(const wchar_t* logo_file) {
    if (skin_data_path_.empty()) skin_data_path_ = get_path(qel::kx::path_data);
    return skin_data_path_ + L"skins/logo/" + (logo_file ? logo_file : L"");
}

bool main_object::set_account_dir(const wchar_t* account) {
    if (!is_safe_folder_name(account)) return false;
    const std::wstring account_folder = path(qel::kx::path_user) + account + L"/";
    path(qel::kx::path_account) = account_folder;
    path(qel::kx::path_account_image) = account_folder + L"image/";
    path(qel::kx::path_account_audio) = account_folder + L"audio/";
    path(qel::kx::path_account_video) = account_folder + L"video/";
    path(qel::kx::path_account_visualize) = account_folder + L"visualize/";
    path(qel::kx::path_account_busi_image) = account_folder + L"busi_image/";
    for (int32_t index : {qel::kx::path_account, qel::kx::path_account_image, qel::kx::path_account_audio,
                          qel::kx::path_account_video, qel::kx::path_account_visualize}) {
        qel::kx::utility::create_dir_tree(path(index).c_str());
    }
    return qel::kx::utility::create_dir_tree(path(qel::kx::path_account_busi_image).c_str());
}

bool main_object::init_paths() {
    const std::wstring root = application_root(paths_[qel::kx::path_exe]);
    path(qel::kx::path_root) = root;
    path(qel::kx::path_data) = root + L"data/";
    path(qel::kx::path_language) = root + L"language/";

    const std::wstring data_root = choose_data_root(paths_[qel::kx::path_exe], root);
    path(qel::kx::path_data_root) = data_root;
    qel::kx::utility::simple_file_log::instance().set_location(data_root + L"log/", L"download_update");
    path(qel::kx::path_config) = data_root + L"config/";
    path(qel::kx::path_temp) = data_root + L"temp/";
    path(qel::kx::path_user) = data_root + L"user/";
    path(qel::kx::path_alluser) = data_root + L"alluser/";

    data_root_ok_ = check_data_root(data_root) == root_state::usable;
    if (!data_root_ok_) {
        report_invalid_data_root(data_root);
        return false;
    }
    for (int32_t index :
         {qel::kx::path_config, qel::kx::path_temp, qel::kx::path_user, qel::kx::path_alluser}) {
        qel::kx::utility::create_dir_tree(path(index).c_str());
    }
    // The update log's folder: its writer opens files there but makes no folder.
    qel::kx::utility::create_dir_tree((data_root + L"log/").c_str());
    const std::string from = qel::kx::utility::wide_to_utf8(path(qel::kx::path_data) + L"tolv_update.ini");
    const std::string to = qel::kx::utility::wide_to_utf8(path(qel::kx::path_config) + L"tolv_update.ini");
    std::error_code ignored;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::skip_existing, ignored);
    return true;
}

void main_object::read_version() {
    const std::wstring file = paths_[qel::kx::path_exe] + L"Version.ini";
    version_ = winport::get_profile_string(L"VersionInfo", L"ver", L"", file, profile_buffer);
    sid_ = winport::get_profile_string(L"VersionInfo", L"sid", L"", file, profile_buffer);
}

int32_t main_object::get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) {
    return winport::get_profile_int(section ? section : L"", key ? key : L"", fallback,
                                    paths_[qel::kx::path_data] + L"ui_config.ini");
}

std::wstring main_object::get_ui_config_string(const wchar_t* section, const wchar_t* key,
                                               const wchar_t* fallback) {
    return winport::get_profile_string(section ? section : L"", key ? key : L"", fallback ? fallback : L"",
                                       paths_[qel::kx::path_data] + L"ui_config.ini", profile_buffer);
}

bool main_object::is_updating() {
    return dlg_download_patch::instance().is_updating(false);
}

void main_object::create_statebank_wrapper() {
    if (statebank_.load()) return;
    auto* wrapper = new qel::kx::statebank_wrapper;
    // A failed binding is logged by the wrapper; the managers it found stay usable. Filled
    // first, published after.
    wrapper->init(this);
    statebank_.store(wrapper, std::memory_order_release);
}

void main_object::destroy_statebank_wrapper() {
    // The managers are the global data's single objects and ignore release.
    delete statebank_.exchange(nullptr);
}

}  // namespace ferlo
