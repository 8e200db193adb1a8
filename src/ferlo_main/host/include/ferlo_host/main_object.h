#pragma once

#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "ferlo_core/sys_event_mgr.h"
#include "ferlo_host/host_window.h"
#include "interface/imain.h"

namespace qel::kx {
class statebank_wrapper;
}
namespace ferlo {

class dll_manager;

// The host's imain: folder table, version, ui_config access, routing to the loaded modules,
// the system event bus and the host's binding of the global data. The loader owns the one
// instance.
class main_object final : public qel::kx::imain {
public:
    static constexpr int32_t path_count = 15;

    // `program_folder` ends with "/"; the loader passes the running program's folder.
    main_object(dll_manager& loader, std::wstring program_folder);
    ~main_object() override;

    // The loader's main object (null before the loader exists).
    static main_object* instance();

    // Fills the folder table; false (after telling the user) when the data root is unusable.
    bool init_paths();
    void read_version();
    bool data_root_ok() const { return data_root_ok_; }

    void create_statebank_wrapper();
    void destroy_statebank_wrapper();
    // Other threads (the network watcher) see the binding only once it is complete.
    qel::kx::statebank_wrapper* get_statebank_wrapper() const {
        return statebank_.load(std::memory_order_acquire);
    }

    void set_main_window(host_main_window* window) { main_window_ = window; }
    host_main_window* main_window() const { return main_window_; }
    void set_login_window(void* window) { login_window_ = window; }
    void* login_window() const { return login_window_; }

    sys_event_mgr& event_bus() { return event_bus_; }
    // The client leaves once per run of the host, whatever asked first (menu, system close,
    // update hand-off): true for the first caller only.
    bool begin_leaving() { return !leaving_.exchange(true); }
    const std::vector<void*>& registered_handles() const { return handles_; }
    void remove_registered_handle(void* handle);

    // interface_base
    void release() override {}
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }

    // imain
    bool register_item(void* item, int32_t kind, intptr_t ignored) override;
    int32_t send_message(const wchar_t* target, intptr_t a, intptr_t b, intptr_t c) override;
    int32_t post_message(const wchar_t* target, void* record, intptr_t a) override;
    bool query_interface_ex(void** out, const wchar_t* module_id, const wchar_t* name) override;
    bool query_interface_by_iid_ex(void** out, const wchar_t* module_id, int32_t iid) override;
    int32_t dispatch_sys_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                               qel::kx::event_param* param) override;
    const wchar_t* get_path(int32_t index) override;
    std::wstring get_skin_logo_path(const wchar_t* logo_file) override;
    const wchar_t* get_version() override { return version_.c_str(); }
    const wchar_t* get_sid() override { return sid_.c_str(); }
    bool set_account_dir(const wchar_t* account) override;
    int32_t get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) override;
    std::wstring get_ui_config_string(const wchar_t* section, const wchar_t* key,
                                      const wchar_t* fallback) override;
    bool is_updating() override;

private:
    std::wstring& path(int32_t index) { return paths_[static_cast<size_t>(index)]; }
    bool register_tab(const qel::kx::main_tab_info& tab);

    dll_manager& loader_;
    std::vector<void*> handles_;
    sys_event_mgr event_bus_;
    std::wstring version_;
    std::wstring sid_;
    std::array<std::wstring, path_count> paths_;
    std::wstring skin_data_path_;
    bool data_root_ok_ = true;
    host_main_window* main_window_ = nullptr;
    void* login_window_ = nullptr;
    std::atomic<qel::kx::statebank_wrapper*> statebank_{nullptr};
    std::atomic<bool> leaving_{false};
};

}  // namespace ferlo
