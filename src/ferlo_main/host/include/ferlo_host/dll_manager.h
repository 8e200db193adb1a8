#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ferlo_host/dll_module.h"
#include "ferlo_host/modules_xml.h"
#include "interface/idll.h"

namespace ferlo {

class main_object;
class module_preload;

// The loader's records of one kind of module, in load order.
using module_list = std::vector<std::unique_ptr<dll_module>>;

// The host's module loader: owns the main object, loads the log component first, checks the
// installed modules against the host's version, loads the components and plug-ins listed in
// modules.xml, registers them and at the end releases and unloads everything, last loaded first.
// Loading, registration and unloading run on the UI thread; find_module may run on any thread.
// The bridge and the components listed after it are loaded once the login window is up.
class dll_manager {
public:
    // `program_folder` ends with "/"; the process's manager uses the running program's folder.
    explicit dll_manager(std::wstring program_folder);
    ~dll_manager();
    dll_manager(const dll_manager&) = delete;
    dll_manager& operator=(const dll_manager&) = delete;

    // The process-wide manager, created on first use (for the running program's folder, unless
    // create_instance made it first for another); destroy_instance deletes it.
    static dll_manager* instance();
    static dll_manager* create_instance(std::wstring program_folder);
    static dll_manager* current();
    static void destroy_instance();

    // False only when the data root is unusable; a missing or failing log component is skipped.
    bool load_log_module();
    // True when every listed module exists and carries `host_version`; otherwise reports the
    // first offending module (nothing when modules.xml cannot be read) and returns false.
    bool get_modules_info(const std::wstring& host_version);
    // The version message naming one module (`key`: "not exist" or "version mismatch").
    void check_modules_version(const wchar_t* key, const std::wstring& entry_name);
    bool read_modules_xml(std::vector<module_entry>& out, const wchar_t* section);

    // Keeps the helper that loads the "component" libraries ahead (module_preload, started before
    // the manager existed); init_component waits for it and lets its references go. A manager
    // that already holds one keeps its own.
    void take_preload(std::unique_ptr<module_preload> preload);
    // Loads the components the login window needs before it shows (components_before_first_paint);
    // the others are left for load_later_components.
    bool init_component();
    bool init_plugins();
    // Registers, in load order, the components loaded since the last call.
    bool regist_component(qel::kx::regist_info* info);
    // Once the login window is up: a helper thread maps the components left by init_component,
    // then the UI thread loads and registers them, in list order, as init_component and
    // regist_component do (the same log lines, module objects and registrations). Nothing when
    // none are left or they are on their way.
    void load_later_components();
    // The program is ending: the later components not loaded by now never are. A helper still
    // mapping them is left to finish: drop_later_components (or the manager's end) waits for it
    // and lets its references go, once the window that ended has freed what it held.
    void cancel_later_components();
    // As cancel_later_components, then waits for the helper and lets its references go.
    void drop_later_components();
    // Registers the plug-ins init_plugins loaded, in load order; from then on until
    // unregist_plugins a plug-in listed for its first use is loaded and registered by find_module.
    bool regist_plugins(qel::kx::regist_info* info);
    void unregist_plugins();

    bool get_main_object(main_object** out);
    main_object& main() { return *main_; }

    // The module answering to `id`. A plug-in listed with `load="first_use"` and not loaded yet is
    // loaded and registered here, once, when asked on the UI thread while the plug-ins are
    // registered (it then joins the plug-ins' list, last); asked on another thread it is not
    // found.
    dll_module* find_module(const wchar_t* id);
    dll_module* find_component(const wchar_t* id);
    // Calls `visit` on every module object: plug-ins, components, then the log component, each
    // in load order.
    void for_each_module(const std::function<void(qel::kx::idll&)>& visit);
    // The first module object, in the same order, for which `ask` returns true.
    bool any_module(const std::function<bool(qel::kx::idll&)>& ask);

    void destroy_plugin_objs();
    void destroy_component_objs();
    void destroy_log_objs();

private:
    enum class section_kind { component, plugins };
    bool load_section(section_kind kind);
    void load_entries(section_kind kind, const std::vector<module_entry>& entries);
    void finish_later_components();
    void register_plugin(dll_module* record, qel::kx::regist_info& info);
    dll_module* load_on_first_use(const wchar_t* id);
    std::vector<dll_module*> plugins_snapshot();
    std::vector<dll_module*> components_snapshot();
    static std::vector<dll_module*> records_of(const module_list& list);
    std::wstring module_path(const std::wstring& name) const;

    module_list plugins_;
    std::recursive_mutex plugin_lock_;
    // Held by a reader off the UI thread and by the UI thread adding to the list: the later
    // components join it while other threads may look modules up.
    std::mutex component_lock_;
    module_list components_;
    size_t registered_components_ = 0;
    std::vector<module_entry> later_components_;
    // The plug-ins listed for their first use and not loaded yet (UI thread only), and whether
    // they may be loaded now (between regist_plugins and unregist_plugins).
    std::vector<module_entry> first_use_plugins_;
    bool plugins_registered_ = false;
    module_list logs_;
    std::unique_ptr<main_object> main_;
    std::unique_ptr<module_preload> preload_;
    std::unique_ptr<module_preload> later_preload_;
    // Lives while the later components' hand-off may still run finish_later_components.
    std::shared_ptr<char> later_token_;
};

// The process's main object, through the loader (which must exist).
inline main_object& host() {
    return dll_manager::instance()->main();
}

}  // namespace ferlo
