#include "discovery/web_ctrl.h"

#include <qel_browser/cef_browser_ui.h>
#include <qelcef/service_hosts.h>

#include "discovery/dll_object.h"
#include "homeview/command_actions.h"
#include "interface/imain.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"

namespace qel::discovery {

namespace {

constexpr const wchar_t* token_mark = L"#TOKEN";

// Every `mark` of the text replaced by `value`.
std::wstring replaced(const std::wstring& text, const wchar_t* mark, const wchar_t* value) {
    kx::str_impl result(text);
    result.replace_all(mark, value);
    return result.c_str();
}

// The configured work-desk address through the settings' URL macros; empty without one. The
// macros would put the user's token into any address: a "#TOKEN" of an address that is not a
// service page goes before they run.
std::wstring configured_workdesk(glb::iweb_srv_ini_op& settings) {
    kx::str_impl raw;
    settings.get_url(L"qel_workdesk_url", L"", &raw);
    std::wstring url = raw.c_str() ? raw.c_str() : L"";
    if (url.find(token_mark) != std::wstring::npos && !qelcef::is_service_url(url)) {
        QEL_LOG_INFO(L"web_ctrl::open_url: not a service page, the token placeholder is removed");
        url = replaced(url, token_mark, L"");
    }
    kx::istr* expanded = nullptr;
    settings.get_url_config(url.c_str(), &expanded);
    const std::wstring address = expanded ? kx::istr_text(expanded) : std::wstring();
    if (expanded) expanded->release();
    return address;
}

}  // namespace

void web_ctrl::open_url(uint32_t ent_id) {
    if (!browser()) return;
    kx::imain* host = services().host;
    void* found = nullptr;
    if (!host || !host->query_interface_ex(&found, kx::module_ids::statebank, L"iweb_srv_ini_op") || !found) return;
    auto* settings = static_cast<glb::iweb_srv_ini_op*>(found);
    const std::wstring configured = configured_workdesk(*settings);
    // The token the macros put in, which the log line never shows.
    kx::str_impl token;
    settings->get_token(&token);
    settings->release();
    if (configured.empty()) {
        QEL_LOG_INFO(L"web_ctrl::OpenApplication: fail, url[qel_workdesk_url] empty");
        return;
    }
    const std::wstring address = homeview::replace_enterprise_id(configured, ent_id);
    const std::wstring shown = kx::istr_text(&token).empty() ? address : replaced(address, token.c_str(), L"****");
    QEL_LOG_INFO(L"web_ctrl::open_url %ls", shown.c_str());
    browser()->LoadUrl(address.c_str());
}

}  // namespace qel::discovery
