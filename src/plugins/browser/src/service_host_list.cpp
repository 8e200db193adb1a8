#include "browser/service_host_list.h"

#include "browser/module_services.h"
#include "qelcef/service_hosts.h"

namespace qel::browser {

void add_configured_service_hosts() {
    const kx::statebank_wrapper* global_data = services().global_data;
    if (!global_data) return;
    for (const wchar_t* key :
         {L"pc_browser_defaultpage_url", L"pc_personal_auth_url", L"pc_custom_face_url"}) {
        const std::wstring url = global_data->web_srv_ini_op.get_ent_url_config(key, L"");
        if (!url.empty()) qelcef::add_service_host_of(url);
    }
}

}  // namespace qel::browser
