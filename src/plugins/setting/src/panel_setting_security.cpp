#include "setting/panel_setting_security.h"

#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "setting/plugin_context.h"
#include "setting/settings_store.h"

namespace qel::setting {

namespace {

// A UI switch of the "custom" section; 0 without the UI configuration.
int32_t custom_switch(int32_t glb::ui_settings_record::*value) {
    kx::statebank_wrapper* data = context().global_data;
    glb::icfg_read_mgr* ui = data ? data->cfg_read_mgr.get() : nullptr;
    return ui ? ui->*value : 0;
}

// The account dialog of `mode` (0 bind a mobile number, 1 an e-mail address, 2 the password).
void open_account_dialog(int mode, UiLib::HWND parent) {
    kx::with_module<popkit::ipopkit_interface>(context().host, kx::module_ids::popkit,
                                               [&](popkit::ipopkit_interface& dialogs) {
                                                   if (mode == 0)
                                                       dialogs.modify_bind_0(parent);
                                                   else if (mode == 1)
                                                       dialogs.modify_bind_1(parent);
                                                   else
                                                       dialogs.modify_bind_2(parent);
                                               });
}

}  // namespace

panel_setting_security::panel_setting_security() : setting_page(L"setting\\panel_setting_security.xml") {}

const UiLib::CNotifyPump::MessageMap* panel_setting_security::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", L"", &panel_setting_security::on_click),
                                 On(L"selectchanged", L"", &panel_setting_security::on_select_changed),
                                 On(L"killfocus", L"", &panel_setting_security::on_kill_focus)}};
    return &map;
}

void panel_setting_security::InitWindow() {
    listeners_.listen(module_event_center(), kx::events::EVT_BIND_INFO_CHANGED, [this](UiLib::EventArgs&) {
        refresh_mobile();
        refresh_email();
    });
    show({L"lbl_modify_pwd", L"btn_modify_pwd"},
         custom_switch(&glb::ui_settings_record::hide_modify_pwd) != 1);
    refresh_saved_password();
    refresh_mobile();
    refresh_email();
}

void panel_setting_security::show(std::initializer_list<const wchar_t*> names, bool shown) {
    for (const wchar_t* name : names)
        if (UiLib::CControlUI* control = find(name)) control->SetVisible(shown);
}

void panel_setting_security::show_password_saved(bool saved) {
    if (UiLib::CControlUI* tip = find(L"label_save_pwd_tip"))
        tip->SetText(
            language_text(L"panel_setting_security", saved ? L"save_pwd_tip" : L"notset_rem_pwd").c_str());
    if (UiLib::CControlUI* cancel = find(L"btn_cancel_save_pwd")) cancel->SetEnabled(saved);
}

void panel_setting_security::refresh_saved_password() {
    const std::optional<own_user> user = read_own_user();
    const std::wstring id = user ? user->id_text() : L"0";
    with_login_records(
        [&](data::ilogin_info_op& records) { show_password_saved(records.is_save_password(id.c_str())); });
}

void panel_setting_security::refresh_mobile() {
    const auto group = {L"lbl_bind_mobile",      L"btn_bind_mobile",       L"lab_bind_mobile_tip",
                        L"lab_bind_mobile_curr", L"lab_bind_mobile_curr2", L"btn_bind_mobile_modify"};
    if (custom_switch(&glb::ui_settings_record::hide_bind_mobile) == 1) {
        show(group, false);
        return;
    }
    const std::optional<own_user> user = read_own_user();
    const std::wstring mobile = user ? user->mobile : L"";
    if (UiLib::CControlUI* current = find(L"lab_bind_mobile_curr2")) current->SetText(mobile.c_str());
    show({L"btn_bind_mobile", L"lab_bind_mobile_tip"}, mobile.empty());
    show({L"lab_bind_mobile_curr", L"lab_bind_mobile_curr2", L"btn_bind_mobile_modify"}, !mobile.empty());
}

void panel_setting_security::refresh_email() {
    const std::optional<own_user> user = read_own_user();
    const std::wstring email = user ? user->email : L"";
    if (UiLib::CControlUI* current = find(L"lab_bind_email_curr_text")) current->SetText(email.c_str());
    show({L"btn_bind_email", L"lab_bind_email_tip"}, email.empty());
    show({L"lab_bind_email_curr_title", L"lab_bind_email_curr_text", L"btn_bind_email_modify"},
         !email.empty());
}

void panel_setting_security::on_click(UiLib::TNotifyUI& msg) {
    const std::wstring name = sender_name(msg);
    if (name == L"btn_cancel_save_pwd") {
        const std::optional<own_user> user = read_own_user();
        const std::wstring id = user ? user->id_text() : L"0";
        with_login_records([&](data::ilogin_info_op& records) {
            if (records.clear_save_password(id.c_str())) show_password_saved(false);
        });
    } else if (name == L"btn_modify_pwd") {
        open_account_dialog(2, window_handle());
    } else if (name == L"btn_bind_mobile" || name == L"btn_bind_mobile_modify") {
        open_account_dialog(0, window_handle());
    } else if (name == L"btn_bind_email" || name == L"btn_bind_email_modify") {
        open_account_dialog(1, window_handle());
    }
}

}  // namespace qel::setting
