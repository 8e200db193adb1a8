#include "orgpane/plugin_services.h"

#include <uilib/event_center.h>
#include <uilib/language.h>

namespace qel::orgpane {

plugin_services& services() {
    static plugin_services current;
    return current;
}

UiLib::EventCenter& orgpane_event_center() {
    static UiLib::EventCenter center;
    return center;
}

bool is_member_front() {
    static const bool front = [] {
        kx::statebank_wrapper* data = services().global_data;
        return data && data->cfg_read_mgr && data->cfg_read_mgr->member_front > 0;
    }();
    return front;
}

std::wstring lang(const wchar_t* group, const wchar_t* key) {
    return static_cast<const wchar_t*>(UiLib::CLanguageUI::GetString(group, key));
}

std::wstring service_url(const wchar_t* key) {
    kx::statebank_wrapper* data = services().global_data;
    return data ? data->web_srv_ini_op.get_ent_url_config(key, L"") : std::wstring();
}

}  // namespace qel::orgpane
