// The main window's account parts: the user's name and head picture, the connection events that
// show the user offline and take the call plug-in's SIP line down or up, and the items of the
// menus this window opens.
#include <optional>
#include <string>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/global_data_view.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/process_mutex.h"
#include "ferlo_host/sip_line.h"
#include "interface/data_interface.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/pub/iim_im.h"
#include "interface/statebank_wrapper.h"
#include "uilib/menu.h"

namespace ferlo {

namespace {

qel::kx::statebank_wrapper* global_data() {
    dll_manager* manager = dll_manager::current();
    return manager ? manager->main().get_statebank_wrapper() : nullptr;
}

// What the window shows of the signed-in user's record.
struct shown_user {
    std::wstring name;
    std::wstring face_url;
    int32_t face_kind = 0;
};

shown_user read_shown_user(qel::kx::statebank_wrapper& data) {
    shown_user user;
    qel::glb::iuser_mgr* manager = data.user_mgr.get();
    if (!manager) return user;
    manager->lock();
    qel::kx::interface_lock guard(manager);
    if (manager->user) {
        user.name = qel::kx::istr_text(manager->user->nickname);
        user.face_url = qel::kx::istr_text(manager->user->face_url);
        user.face_kind = manager->user->sex;
    }
    return user;
}

// Items of the add menu that the UI configuration hides (create, join, or both in one).
bool hidden_enterprise_item(const std::wstring& item, qel::kx::statebank_wrapper* data) {
    const bool create = item == L"menu_create_ent";
    const bool join = item == L"menu_join_ent";
    const bool both = item == L"menu_create_join_ent";
    if (!(create || join || both)) return false;
    qel::glb::icommon_data_mgr* common = data ? data->common_data_mgr.get() : nullptr;
    const int32_t kind = common ? common->get_add_ent_op_type() : 1;
    const bool no_enterprise = !data || !data->enterprise_mgr || data->enterprise_mgr->get_ent_count() == 0;
    switch (kind) {
        case 1:
            return no_enterprise || (common && common->allow_create_ent()) ? join || both : true;
        case 2:
            return no_enterprise || (common && common->allow_join_ent()) ? create || both : true;
        case 3:
            return create || join;
        default:
            return false;
    }
}

// The switch items are checked while their setting is 1; other items are no switch.
std::optional<bool> switch_checked(const std::wstring& item, qel::kx::statebank_wrapper* data) {
    const bool sound = item == L"menu_close_msg_sound";
    if (!sound && item != L"menu_close_msg_alarm") return std::nullopt;
    qel::glb::icfg_mgr* settings = data && data->root ? data->cfg_mgr.get() : nullptr;
    if (!settings) return false;
    settings->lock();
    qel::kx::interface_lock guard(settings);
    return (sound ? settings->close_msg_sound : settings->close_msg_alarm) == 1;
}

const wchar_t* presence_item(int32_t presence) {
    static constexpr const wchar_t* items[] = {L"menu_status_online", L"menu_status_busy",
                                               L"menu_status_leave", L"menu_status_hide",
                                               L"menu_status_offline"};
    return presence >= presence_online && presence <= presence_offline ? items[presence] : L"";
}

}  // namespace

void dlg_ferlo_main::register_account_events() {
    UiLib::EventCenter& main = get_main_event_center();
    listen(main, qel::kx::events::WM_GLB_IM2UI_IM_DISCNNT, [this](UiLib::EventArgs&) {
        on_change_status(presence_offline);
        sip_line::un_register_later();
    });
    listen(main, qel::kx::events::EVT_IM_SESSION_ENDED, [this](UiLib::EventArgs&) {
        on_change_status(presence_offline);
        sip_line::un_register_now();
    });
    listen(main, qel::kx::events::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS,
           [](UiLib::EventArgs& args) {
               if (args.wParam == 1 && args.lParam != 0) sip_line::register_again_later();
           });
    listen(main, qel::kx::events::EVT_USER_INFO_CHANGED, [this](UiLib::EventArgs&) {
        // A changed account text names other logged-in mutexes.
        process_mutex::instance().SetUserLogin();
        show_user_name();
        refresh_head_picture();
    });
    listen(main, qel::kx::events::EVT_MY_FACE_CHANGED, [this](UiLib::EventArgs&) { refresh_head_picture(); });
}

void dlg_ferlo_main::show_user_name() {
    qel::kx::statebank_wrapper* data = global_data();
    if (!data) return;
    const std::wstring name = read_shown_user(*data).name;
    // The page shown until the plug-ins add theirs greets the user by name, else by the account
    // signed in with.
    if (auto* greeting = control(L"main_empty_name"))
        greeting->SetText((name.empty() ? read_signed_in_user(host()).first_id : name).c_str());
    // An empty name shows nothing in the title, not the id.
    if (name.empty()) return;
    if (auto* label = control(L"head_user_name")) {
        label->SetText(name.c_str());
        label->SetToolTip(name.c_str());
    }
    if (auto* head = control(L"head_user")) head->SetToolTip(name.c_str());
}

void dlg_ferlo_main::refresh_head_picture() {
    qel::kx::statebank_wrapper* data = global_data();
    if (!data || !data->common_data_mgr) return;
    const shown_user user = read_shown_user(*data);
    const std::wstring id = std::to_wstring(user_id());
    qel::kx::istr* made = nullptr;
    data->common_data_mgr->get_user_face_path(id.c_str(), user.face_url.c_str(), user.face_kind, &made);
    if (!made) return;
    const std::wstring path = absolute_face_path(host(), qel::kx::istr_text(made));
    made->release();
    set_head_image(path);
    // The saved login shows the same picture at the next start.
    qel::data::ilogin_info_op* logins = nullptr;
    if (data->root && data->root->create_login_info_op(&logins) && logins) {
        logins->update_face_image_by_user_id(id.c_str(), path.c_str());
        logins->release();
    }
}

void dlg_ferlo_main::set_head_image(const std::wstring& path) {
    UiLib::CControlUI* head = control(L"head_user");
    if (!head) return;
    head->SetBkImage((L"file='" + path + L"' zoomalg='bilinear'").c_str());
    head->SetAttribute(L"borderround", L"2,2");
    head->SetUserData(path.c_str());
    on_change_status(presence_host_ ? presence_host_->presence() : presence_offline);
}

void dlg_ferlo_main::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    if (!element) return;
    const std::wstring item = element->GetName().str();
    const int32_t presence = presence_host_ ? presence_host_->presence() : presence_offline;
    if (item == presence_item(presence)) {
        element->SetCheckItem(true);
        element->SetChecked(true);
    }
    if (const std::optional<bool> checked = switch_checked(item, global_data())) {
        element->SetCheckItem(true);
        element->SetChecked(*checked);
    }
    if (hidden_enterprise_item(item, global_data())) element->SetVisible(false);
}

// Hourly: the bridge's clock as the user's last time online, saved as settings item 48, so the
// next sign-in knows how old the cached friend list is.
void dlg_ferlo_main::save_offline_time() {
    qel::kx::statebank_wrapper* data = global_data();
    void* found = nullptr;
    if (!data ||
        !host().query_interface_ex(&found, qel::kx::module_ids::svcbridge, qel::kx::interface_names::IImIm) ||
        !found)
        return;
    qel::kx::iface_holder<qel::pub::IImIm> im(static_cast<qel::pub::IImIm*>(found));
    data->cfg_mgr.set_saved_time(im.get()->GetNowTimeMicroseconds());
    data->cfg_mgr.save_user_settings();
}

}  // namespace ferlo
