// The main window's badges and settings switches: the unread badge, the "new" tip of the
// enterprise tab, the message-sound and alarm switches of the menus and the reaction to changed
// settings items.
#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/main_seams.h"
#include "interface/event_ids.h"
#include "interface/statebank_wrapper.h"
#include "uilib/window.h"

namespace ferlo {
namespace {

constexpr UiLib::UINT EVT_MAIN_SETTING_TOGGLED = 21268;
constexpr uint32_t item_close_msg_sound = 44;
constexpr uint32_t item_unread_msg_remind = 45;
constexpr uint32_t item_close_msg_alarm = 49;

qel::glb::icfg_mgr* settings() {
    qel::kx::statebank_wrapper* data = dll_manager::instance()->main().get_statebank_wrapper();
    return data && data->root && data->cfg_mgr ? data->cfg_mgr.get() : nullptr;
}

// 1 becomes 0 and anything else 1, under the settings lock; the new value.
int32_t flip(qel::glb::icfg_mgr& manager, int32_t qel::glb::icfg_mgr::*value) {
    manager.lock();
    qel::kx::interface_lock guard(&manager);
    manager.*value = manager.*value == 1 ? 0 : 1;
    return manager.*value;
}

void update_tray_reminder(qel::glb::icfg_mgr& manager) {
    bool remind = false;
    {
        manager.lock();
        qel::kx::interface_lock guard(&manager);
        remind = manager.close_msg_sound == 0 && manager.unread_msg_remind != 0;
    }
    if (seams().set_remind) seams().set_remind(remind);
}

}  // namespace

void dlg_ferlo_main::start_badges() {
    badges_ = std::make_unique<main_badges>(m_PaintManager);
    listen(get_main_event_center(), qel::kx::events::EVT_NOTICE_UNREAD_TOTAL,
           [this](UiLib::EventArgs& args) { badges_->show_unread_total(static_cast<int64_t>(args.wParam)); });
    listen(UiLib::EventCenter::GetInstance(), qel::kx::events::EVT_ENT_LIST_EMPTY,
           [this](UiLib::EventArgs& args) { badges_->on_ent_list_empty(args.wParam); });
    listen(get_main_event_center(), qel::kx::events::EVT_CONFIG_CHANGED,
           [this](UiLib::EventArgs& args) { on_config_changed(static_cast<int32_t>(args.wParam)); });
    UiLib::SetTimer(GetHWND(), start_timer_id, 1);
    on_config_changed(0);
}

// Once after the window's start: the unread badge, then the first-login nickname check.
void dlg_ferlo_main::on_start_timer() {
    UiLib::KillTimer(GetHWND(), start_timer_id);
    if (badges_) badges_->create_badge();
    check_first_login();
}

void dlg_ferlo_main::read_window_settings(int32_t item) {
    qel::glb::icfg_mgr* manager = settings();
    if (!manager) return;
    manager->lock();
    qel::kx::interface_lock guard(manager);
    if (item == 0) login_auto_minsize_ = manager->login_auto_minsize;
    if (!presence_) return;
    idle_settings& idle = presence_->settings;
    idle.state_time = manager->state_time;
    idle.state_unctrl_cancle_leave = manager->state_unctrl_cancle_leave;
    idle.state_delay = manager->state_delay;
    idle.lock_by_unctrl = manager->lock_by_unctrl;
    idle.state_display_busy = manager->state_display_busy;
}

void dlg_ferlo_main::on_config_changed(int32_t item) {
    qel::glb::icfg_mgr* manager = settings();
    if (!manager) return;
    if (item == 0 || item == 5) read_window_settings(item);
    if (item == 0 || (item >= 15 && item <= 20)) hotkeys_->register_hotkeys(item);
    if (item == 0 || item == static_cast<int32_t>(item_close_msg_sound) ||
        item == static_cast<int32_t>(item_unread_msg_remind))
        update_tray_reminder(*manager);
}

bool dlg_ferlo_main::toggle_setting(const std::wstring& item) {
    const bool sound = item == L"menu_close_msg_sound";
    if (!sound && item != L"menu_close_msg_alarm") return false;
    qel::glb::icfg_mgr* manager = settings();
    if (!manager) return true;
    if (sound) {
        const int32_t value = flip(*manager, &qel::glb::icfg_mgr::close_msg_sound);
        manager->save_user_settings(item_close_msg_sound);
        UiLib::EventCenter::GetInstance().PostEvent(EVT_MAIN_SETTING_TOGGLED,
                                                    static_cast<UiLib::WPARAM>(value));
    } else {
        const int32_t value = flip(*manager, &qel::glb::icfg_mgr::close_msg_alarm);
        manager->save_user_settings(item_close_msg_alarm);
        get_main_event_center().SendEvent(qel::kx::events::EVT_CONFIG_CHANGED, item_close_msg_alarm);
        if (seams().set_alarm_closed) seams().set_alarm_closed(value == 1);
    }
    return true;
}

}  // namespace ferlo
