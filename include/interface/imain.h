#pragma once

#include <cstdint>
#include <string>

#include "interface/event_param.h"
#include "interface/interface_base.h"
#include "interface/module_ids.h"

namespace qel::kx {

// Kinds of imain::register_item.
enum register_kind : int32_t {
    register_main_tab = 0,
    register_module_handle = 3,
    register_event_subscription = 4,
};

// Kind 0: a main-window tab of a plug-in. The host copies the texts.
struct main_tab_info {
    int32_t show_kind = 0;
    int32_t page_kind = 0;
    const wchar_t* unused_caption = nullptr;
    const wchar_t* caption = nullptr;
    const wchar_t* normal_image = nullptr;
    const wchar_t* selected_image = nullptr;
    const wchar_t* name = nullptr;
    const wchar_t* layout_file = nullptr;
    const wchar_t* module_id = nullptr;
    void* window = nullptr;
};

// Kind 3: a module registers its handle (regist_info::module).
struct module_handle_info {
    void* handle = nullptr;
    bool enabled = false;
};

// Kind 4: subscribes the module (regist_info::module) to every id of the array.
struct event_subscription {
    int32_t event_type = 0;
    void* module = nullptr;
    const int32_t* ids = nullptr;
    int32_t count = 0;
};

// Indexes of imain::get_path.
enum path_index : int32_t {
    path_exe = 0,
    path_root = 1,
    path_data = 2,
    path_language = 3,
    path_user = 4,
    path_temp = 5,
    path_config = 6,
    path_account = 7,
    path_alluser = 8,
    path_account_image = 9,
    path_account_audio = 10,
    path_account_video = 11,
    path_account_visualize = 12,
    path_account_busi_image = 13,
    path_data_root = 14,
};

// The host's container through which every module finds the host and the other modules.
class imain : public interface_base {
public:
    static constexpr const wchar_t* interface_name = interface_names::imain;

    virtual bool register_item(void* item, int32_t kind, intptr_t ignored) = 0;
    virtual int32_t send_message(const wchar_t* target, intptr_t a, intptr_t b, intptr_t c) = 0;
    virtual int32_t post_message(const wchar_t* target, void* record, intptr_t a) = 0;
    // The caller releases what it receives.
    virtual bool query_interface_ex(void** out, const wchar_t* module_id, const wchar_t* name) = 0;
    virtual bool query_interface_by_iid_ex(void** out, const wchar_t* module_id, int32_t iid) = 0;
    virtual int32_t dispatch_sys_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                                       event_param* param) = 0;
    // Owned by the main object; null for an unknown index.
    virtual const wchar_t* get_path(int32_t index) = 0;
    virtual std::wstring get_skin_logo_path(const wchar_t* logo_file) = 0;
    virtual const wchar_t* get_version() = 0;
    virtual const wchar_t* get_sid() = 0;
    virtual bool set_account_dir(const wchar_t* account) = 0;
    virtual int32_t get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) = 0;
    virtual std::wstring get_ui_config_string(const wchar_t* section, const wchar_t* key,
                                              const wchar_t* fallback) = 0;
    virtual bool is_updating() = 0;
};

// Asks the module `module_id` through the host for T's own interface (T::interface_name) and
// returns it as T (one reference owned by the caller), or null.
template <class T>
T* query_module_as(imain* host, const wchar_t* module_id) {
    void* found = nullptr;
    if (!host || !host->query_interface_ex(&found, module_id, T::interface_name)) return nullptr;
    return static_cast<T*>(found);
}

// Runs `call` on the module `module_id`'s interface T and releases it; false (nothing run) when
// the module is not loaded or does not answer.
template <class T, class Call>
bool with_module(imain* host, const wchar_t* module_id, Call&& call) {
    T* found = query_module_as<T>(host, module_id);
    if (!found) return false;
    call(*found);
    found->release();
    return true;
}

// Subscribes `module` (the regist_info's module record) to `ids` of event type `type`, in order.
template <int32_t Count>
bool subscribe_events(imain* host, void* module, int32_t type, const int32_t (&ids)[Count]) {
    if (!host) return false;
    event_subscription record;
    record.event_type = type;
    record.module = module;
    record.ids = ids;
    record.count = Count;
    return host->register_item(&record, register_event_subscription, 0);
}

// Registers a button of the main window's left tab bar with its page (kind 1 in area 5): the
// caption on the button, the icons named from the data folder, the page `name` built from the
// skin "<name>.xml", and `window` (the plug-in's UiLib::IVirtualWindow) as the page.
inline bool register_left_tab(imain* host, const std::wstring& caption, const wchar_t* name,
                              const wchar_t* icon, const wchar_t* selected_icon, const wchar_t* module_id,
                              void* window) {
    if (!host || !window) return false;
    const wchar_t* data_folder = host->get_path(path_data);
    const std::wstring data = data_folder ? data_folder : L"";
    const std::wstring normal = data + icon, selected = data + selected_icon;
    const std::wstring layout = std::wstring(name) + L".xml";
    main_tab_info tab;
    tab.show_kind = 1;
    tab.page_kind = 5;
    tab.unused_caption = caption.c_str();
    tab.caption = caption.c_str();
    tab.normal_image = normal.c_str();
    tab.selected_image = selected.c_str();
    tab.name = name;
    tab.layout_file = layout.c_str();
    tab.module_id = module_id;
    tab.window = window;
    return host->register_item(&tab, register_main_tab, 0);
}

}  // namespace qel::kx
