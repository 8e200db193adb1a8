#include "setting/panel_setting_update.h"

#include <uilib/language.h>
#include <uilib/tab_layout.h>
#include <winport/profile.h>

#include "framework/text.h"
#include "interface/event_ids.h"
#include "setting/plugin_context.h"

namespace qel::setting {

namespace {

glb::icommon_data_mgr* common_data() {
    kx::statebank_wrapper* data = context().global_data;
    return data ? data->common_data_mgr.get() : nullptr;
}

bool has_newer_version() {
    glb::icommon_data_mgr* common = common_data();
    return common && common->has_newer_version();
}

std::wstring text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"dlg_setting", key).GetData();
}

std::wstring filled(const wchar_t* key, const std::wstring& value) {
    return kx::utility::fill_text_slots(text(key), {value});
}

}  // namespace

std::wstring installed_version() {
    kx::imain* host = context().host;
    const wchar_t* folder = host ? host->get_path(kx::path_exe) : nullptr;
    if (!folder) return L"";
    return winport::get_profile_string(L"VersionInfo", L"ver", L"", std::wstring(folder) + L"Version.ini",
                                       255);
}

panel_setting_update::panel_setting_update() : setting_page(L"setting\\panel_setting_update.xml") {}

const UiLib::CNotifyPump::MessageMap* panel_setting_update::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", L"", &panel_setting_update::on_click),
                                 On(L"selectchanged", L"", &panel_setting_update::on_select_changed)}};
    return &map;
}

void panel_setting_update::InitWindow() {
    select_version_tab(has_newer_version());
    refresh_version();
    for (int32_t id : {kx::events::EVT_NEW_VERSION_FIRST_NOTICE, kx::events::EVT_NEW_VERSION_AVAILABLE}) {
        listeners_.listen(module_event_center(), id, [this, id](UiLib::EventArgs& args) {
            on_version_event(id, static_cast<intptr_t>(args.wParam));
        });
    }
}

void panel_setting_update::select_version_tab(bool newer) {
    if (auto* tabs = find_as<UiLib::CTabLayoutUI>(L"tab_version")) tabs->SelectItem(newer ? 1 : 0);
}

void panel_setting_update::refresh_version() {
    glb::icommon_data_mgr* common = common_data();
    const std::wstring newest = common ? common->get_latest_version() : L"";
    const std::wstring installed = installed_version();
    if (UiLib::CControlUI* label = find(L"rich_new_version"))
        label->SetText(filled(L"new_version", installed).c_str());
    if (UiLib::CControlUI* label = find(L"rich_check_new_version"))
        label->SetText(filled(L"check_new_version", newest).c_str());
    if (UiLib::CControlUI* label = find(L"rich_curr_version"))
        label->SetText(filled(L"curr_version", installed).c_str());
    if (UiLib::CControlUI* detail = find(L"rich_version_detail")) {
        std::wstring content = common ? common->get_update_content(newest.c_str()) : L"";
        if (content.empty()) content = text(L"default_version_detail");
        detail->SetText(content.c_str());
    }
}

void panel_setting_update::on_version_event(int32_t event_id, intptr_t flag) {
    if (event_id == kx::events::EVT_NEW_VERSION_AVAILABLE && flag == 0) return;
    const bool newer = has_newer_version();
    select_version_tab(newer);
    if (newer) refresh_version();
}

void panel_setting_update::offer_update_again() {
    kx::imain* host = context().host;
    if (host && host->is_updating()) return;
    if (UiLib::CControlUI* button = find(L"btn_update")) {
        button->SetText(UiLib::CLanguageUI::GetString(L"panel_setting_update", L"update_now").GetData());
        button->SetEnabled(true);
    }
}

void panel_setting_update::on_click(UiLib::TNotifyUI& msg) {
    if (sender_name(msg) != L"btn_update") return;
    // Said before the request goes out: the host may run the update before the post returns.
    msg.pSender->SetText(text(L"updating").c_str());
    msg.pSender->SetEnabled(false);
    post_data_event(kx::events::EVT_SHOW_UPDATE, 0);
}

}  // namespace qel::setting
