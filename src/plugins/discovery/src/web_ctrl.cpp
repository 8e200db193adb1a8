#include "discovery/web_ctrl.h"

#include "discovery/dll_object.h"
#include "homeview/command_actions.h"
#include "interface/imain.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"

namespace qel::discovery {

namespace {

// Every `mark` of the text replaced by `value`.
std::wstring replaced(const std::wstring& text, const wchar_t* mark, const wchar_t* value) {
    kx::str_impl result(text);
    result.replace_all(mark, value);
    return result.c_str();
}

// The configured work-desk address for enterprise `ent_id` through the settings' URL macros,
// which give the token to a service page alone: they come last, since a fill can move where the
// host ends. Empty without one.
std::wstring configured_workdesk(glb::iweb_srv_ini_op& settings, uint32_t ent_id) {
    kx::str_impl raw;
    settings.get_url(L"qel_workdesk_url", L"", &raw);
    const std::wstring url = homeview::replace_enterprise_id(raw.c_str() ? raw.c_str() : L"", ent_id);
    kx::istr* expanded = nullptr;
    settings.get_url_config(url.c_str(), &expanded);
    const std::wstring address = expanded ? kx::istr_text(expanded) : std::wstring();
    if (expanded) expanded->release();
    return address;
}

}  // namespace

void web_ctrl::open_url(uint32_t ent_id) {
    kx::imain* host = services().host;
    void* found = nullptr;
    if (!host || !host->query_interface_ex(&found, kx::module_ids::statebank, L"iweb_srv_ini_op") || !found) return;
    auto* settings = static_cast<glb::iweb_srv_ini_op*>(found);
    const std::wstring address = configured_workdesk(*settings, ent_id);
    // The token the macros put in, which the log line never shows.
    kx::str_impl token;
    settings->get_token(&token);
    settings->release();
    if (address.empty()) {
        QEL_LOG_INFO(L"web_ctrl::OpenApplication: fail, url[qel_workdesk_url] empty");
        return;
    }
    const std::wstring shown = kx::istr_text(&token).empty() ? address : replaced(address, token.c_str(), L"****");
    QEL_LOG_INFO(L"web_ctrl::open_url %ls", shown.c_str());
    load_url(address);
}

}  // namespace qel::discovery
