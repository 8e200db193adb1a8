/*
 * Rebuilds the list of service origins from three configured page addresses, clearing it first so
 * that a repeated call keeps no earlier entries.
 */
#include "browser/service_host_list.h"

#include "browser/page_urls.h"
#include "qelcef/service_hosts.h"

namespace qel::browser {

void trust_configured_service_origins() {
    qelcef::set_service_origins({});
    for (const wchar_t* key :
         {L"pc_browser_defaultpage_url", L"pc_personal_auth_url", L"pc_custom_face_url"}) {
        const std::wstring url = configured_url(key);
        if (!url.empty()) qelcef::add_service_origin_of(url);
    }
}

}  // namespace qel::browser
