#include "setting/panel_setting_permission.h"

#include "framework_ui/service_page.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "setting/plugin_context.h"

namespace qel::setting {

panel_setting_permission::panel_setting_permission()
    : setting_page(L"setting\\panel_setting_permission.xml") {}

const UiLib::CNotifyPump::MessageMap* panel_setting_permission::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", L"", &panel_setting_permission::on_click),
                                 On(L"selectchanged", L"", &panel_setting_permission::on_select_changed)}};
    return &map;
}

void panel_setting_permission::on_click(UiLib::TNotifyUI& msg) {
    if (sender_name(msg) == L"btn_auth_setting") open_auth_page();
}

void panel_setting_permission::open_auth_page() {
    kx::imain* host = context().host;
    void* found = nullptr;
    if (!host || !host->query_interface_ex(&found, kx::module_ids::statebank, L"iweb_srv_ini_op") || !found)
        return;
    auto* web = static_cast<glb::iweb_srv_ini_op*>(found);
    kx::str_impl configured;
    web->get_url(L"pc_personal_auth_url", L"", &configured);
    kx::istr* final_address = nullptr;
    web->get_url_config(configured.c_str(), &final_address);
    const std::wstring address = final_address ? final_address->c_str() : L"";
    if (final_address) final_address->release();
    web->release();
    kx::utility::open_service_page(
        window_handle(), L"pc_personal_auth_url", address, [&](const std::wstring& page) {
            kx::with_module<browser::simple_browser_interface>(
                host, kx::module_ids::browser, [&](auto& browser) {
                    browser.show_url(window_handle(), page.c_str(), page_width, page_height);
                });
        });
}

}  // namespace qel::setting
