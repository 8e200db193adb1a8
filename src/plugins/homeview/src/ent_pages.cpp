/*
 * Opens an enterprise web page in the browser plugin: the address is looked up by key, handed to
 * open_service_page, and the page that comes back goes to the browser.
 */
#include "homeview/ent_pages.h"

#include "framework_ui/service_page.h"
#include "homeview/plugin_services.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/module_ids.h"

namespace qel::homeview {

void open_ent_page(UiLib::HWND owner, const wchar_t* key, int64_t ent_id, int32_t last) {
    kx::str_impl url;
    if (kx::statebank_wrapper* data = services().global_data; data && data->web_srv_ini_op)
        data->web_srv_ini_op->get_url(key, L"", &url);
    // The callback captures ent_id and last by reference, so it is valid only while this call
    // runs.
    kx::utility::open_service_page(
        owner, key, url.c_str() ? url.c_str() : L"", [&](const std::wstring& page) {
            if (auto* browser = find_plugin<browser::browser_interface>(kx::module_ids::browser)) {
                browser->open_url_ex(page.c_str(), 0, ent_id, nullptr, last);
                browser->release();
            }
        });
}

}  // namespace qel::homeview
