#include "peoplepane/plugin_services.h"

#include <cwchar>
#include <uilib/event_center.h>
#include <uilib/language.h>

namespace qel::peoplepane {

plugin_services& services() {
    static plugin_services current;
    return current;
}

UiLib::EventCenter& get_event_center() {
    static UiLib::EventCenter center;
    return center;
}

uint32_t my_user_id() {
    auto* data = services().global_data;
    return data ? static_cast<uint32_t>(data->user_mgr.get_user_number()) : 0;
}

std::wstring my_user_name() {
    auto* data = services().global_data;
    return data ? data->user_mgr.get_user_name() : std::wstring();
}

bool missing(const wchar_t* text) {
    return !text || !*text;
}

uint32_t id_of(const wchar_t* text) {
    return missing(text) ? 0 : static_cast<uint32_t>(std::wcstoul(text, nullptr, 10));
}

std::wstring lang(const wchar_t* group, const wchar_t* key) {
    return static_cast<const wchar_t*>(UiLib::CLanguageUI::GetString(group, key));
}

}  // namespace qel::peoplepane
