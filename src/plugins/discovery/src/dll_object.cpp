/*
 * Connects the plug-in to its host. Registration fills the record behind `services()`, builds the
 * interface object and the panel, and adds the discovery tab. The interface object reaches the
 * panel through a raw pointer, so unregistering clears that pointer before it destroys the panel.
 */
#include "discovery/dll_object.h"

#include <cwchar>
#include <uilib/language.h>

#include "discovery/discovery_impl.h"
#include "discovery/dlg_impl.h"
#include "interface/log_interface.h"

namespace qel::discovery {

plugin_services& services() {
    static plugin_services current;
    return current;
}

dll_object::dll_object() : dll_object_base(L"discovery.dll") {}

dll_object::~dll_object() {
    interface_.reset();
    // Clears the record only while it points at this object's table, so a record filled by another
    // instance survives.
    if (services().global_data == &global_data_) services() = {};
}

bool dll_object::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, kx::interface_names::idiscovery_interface) != 0) return false;
    *out = static_cast<idiscovery_interface*>(interface_.get());
    return true;
}

bool dll_object::on_regist(kx::regist_info* info, kx::regist_out*) {
    kx::imain* host = info ? info->main : nullptr;
    if (host) log_interface::instance()->bind(host, name(), L"discovery", QEL_WFILE, __LINE__);
    services().host = host;
    global_data_.init(host);
    services().global_data = &global_data_;
    if (!interface_) interface_ = std::make_unique<discovery_impl>();
    // A repeated registration keeps the existing panel; after `on_unregist` a new one is built and
    // attached to the same interface object.
    if (!panel_ && info) {
        panel_ = std::make_unique<dlg_impl>(static_cast<UiLib::CPaintManagerUI*>(info->paint_manager),
                                            static_cast<UiLib::WindowImplBase*>(info->main_window));
        interface_->attach(panel_.get());
    }
    // Without a host or panel, registration still succeeds, just with no tab.
    if (!host || !panel_) return true;
    // `tab` takes raw pointers into this string and the two icon paths, so they must live until
    // `register_item` returns.
    const std::wstring caption = UiLib::CLanguageUI::GetString(L"discovery", L"main_btn").str();
    const wchar_t* data = host->get_path(kx::path_data);
    // A null data path counts as empty, which leaves the relative path "icon/discovery.png".
    const std::wstring icon = std::wstring(data ? data : L"") + L"icon/discovery.png";
    const std::wstring selected = std::wstring(data ? data : L"") + L"icon/discovery_sel.png";
    kx::main_tab_info tab;
    tab.show_kind = 1;
    tab.page_kind = 7;
    tab.unused_caption = caption.c_str();
    tab.caption = caption.c_str();
    tab.normal_image = icon.c_str();
    tab.selected_image = selected.c_str();
    tab.name = L"discovery";
    tab.layout_file = L"discovery.xml";
    tab.module_id = name();
    tab.window = static_cast<UiLib::IVirtualWindow*>(panel_.get());
    host->register_item(&tab, kx::register_main_tab, 0);
    return true;
}

void dll_object::on_unregist() {
    if (interface_) interface_->attach(nullptr);
    panel_.reset();
}

}  // namespace qel::discovery
