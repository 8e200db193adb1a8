#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_download_patch.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/find_plugin.h"
#include "ferlo_host/login_texts.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/presence_rules.h"
#include "ferlo_host/update_schedule.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "uilib/language.h"
#include "uilib/message_box.h"

namespace ferlo {
namespace {

qel::glb::icommon_data_mgr* common_data() {
    qel::kx::statebank_wrapper* data = dll_manager::instance()->main().get_statebank_wrapper();
    return data ? data->common_data_mgr.get() : nullptr;
}

std::wstring language(const wchar_t* section, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(section, key).GetData();
}

}  // namespace

void dlg_ferlo_main::start_update_paths() {
    UiLib::EventCenter& main = get_main_event_center();
    listen(main, qel::kx::events::EVT_NEW_VERSION_AVAILABLE,
           [this](UiLib::EventArgs& a) { on_new_version(a); });
    listen(main, qel::kx::events::EVT_SHOW_UPDATE, [this](UiLib::EventArgs& a) { on_show_update(a); });
    listen(main, qel::kx::events::EVT_SHOW_SETTING_PAGE,
           [this](UiLib::EventArgs& a) { show_settings(static_cast<int32_t>(a.wParam)); });
    if (qel::glb::icommon_data_mgr* common = common_data(); common && common->has_newer_version())
        schedule_update_check(GetHWND(), true);
}

void dlg_ferlo_main::update_setting_tip() {
    if (!setting_button_found_) {
        setting_button_ = control(L"main_setting");
        setting_button_found_ = true;
    }
    if (setting_button_) {
        qel::glb::icommon_data_mgr* common = common_data();
        const bool newer = common && common->has_newer_version();
        setting_button_->SetAttribute(L"foreimage",
                                      newer ? L"file='public/icon_tip/new_txt.png' dest='10,0,38,16'" : L"");
    }
    if (auto settings = find_plugin<qel::setting::setting_interface>(qel::kx::module_ids::setting))
        settings->refresh_new_version_tip();
}

void dlg_ferlo_main::show_settings(int32_t page) {
    if (auto settings = find_plugin<qel::setting::setting_interface>(qel::kx::module_ids::setting))
        settings->show_setting(GetHWND(), page);
}

void dlg_ferlo_main::on_new_version(UiLib::EventArgs&) {
    update_setting_tip();
    qel::glb::icommon_data_mgr* common = common_data();
    if (!common) return;
    if (!common->needs_forced_update()) {
        if (common->has_newer_version()) schedule_update_check(GetHWND(), true);
        return;
    }
    // The service no longer accepts this version: offline until the user updates.
    if (presence_) {
        presence_->force_out = true;
        presence_->change_status(presence_offline);
        presence_->offline_by_user = true;
    }
    const std::wstring caption =
        fill_text(language(L"download_update", L"update_note_caption"), language(L"common", L"product_name"));
    const std::wstring text =
        fill_text(language(L"download_update", L"update_force_note_text"), common->get_latest_version());
    if (UiLib::MessageBoxW::Show(GetHWND(), text.c_str(), caption.c_str(), UiLib::MessageBoxW::MBB_OKCANCEL,
                                 UiLib::MessageBoxW::MBI_WARNING, 0, 8) == UiLib::MessageBoxW::MBR_FIRST) {
        show_update_dialog(GetHWND(), 1);
        return;
    }
    UiLib::MessageBoxW::Show(GetHWND(), language(L"download_update", L"update_cancel").c_str(),
                             caption.c_str(), UiLib::MessageBoxW::MBB_OK, UiLib::MessageBoxW::MBI_WARNING, 0,
                             8, language(L"download_update", L"update_iknow").c_str());
}

void dlg_ferlo_main::on_show_update(UiLib::EventArgs&) {
    dlg_download_patch& update = dlg_download_patch::instance();
    if (update.is_updating(true)) {
        update.show_update();
        return;
    }
    show_update_dialog(GetHWND(), 2);
    // The run asked for is over (cancelled, failed, or put off at its question): the settings
    // window that asked offers its update again. Nothing of this window is touched past the
    // update window's modal loop, which may have ended the client.
    if (auto settings = find_plugin<qel::setting::setting_interface>(qel::kx::module_ids::setting))
        settings->refresh_new_version_tip();
}

void dlg_ferlo_main::on_update_timer() {
    UiLib::KillTimer(GetHWND(), update_timer_id);
    show_update_dialog(GetHWND(), 0);
}

}  // namespace ferlo
