#pragma once

#include <string>

#include "interface/ipemo_op.h"
#include "setting/event_listeners.h"
#include "setting/setting_page.h"

namespace qel::setting {

// Page 1: the everyday options. Each change is written at once to the settings, the newest
// login record, the online-notification list or the autostart entry; changes the host applies
// post their item. Loading and the host's own message-sound switch set the controls without
// writing anything.
class panel_setting_basic : public setting_page {
public:
    static constexpr int32_t item_idle_rules = 5;
    static constexpr int32_t item_language = 9;
    static constexpr int32_t item_message_sound = 44;
    static constexpr int32_t item_unread_reminder = 45;
    static constexpr int list_shown_height = 260;
    static constexpr int list_hidden_height = 130;

    panel_setting_basic();
    ~panel_setting_basic() override;
    const MessageMap* GetMessageMap() const override;
    void InitWindow() override;

    void load_settings();
    void set_auto_run(bool on);
    void fill_notify_list();
    void pick_notify_users();
    void open_save_dir();

private:
    void on_click(UiLib::TNotifyUI& msg);
    void on_select_changed(UiLib::TNotifyUI& msg);
    void on_item_select(UiLib::TNotifyUI& msg);
    void on_spin(UiLib::TNotifyUI& msg);
    void on_sound_toggled(intptr_t closed);

    bool ticked(const wchar_t* name) const;
    void tick(const wchar_t* name, bool on);
    void enable(const wchar_t* name, bool on);
    int selected_index(const wchar_t* name) const;
    void select_index(const wchar_t* name, int index);
    void store_check(const wchar_t* name, int32_t glb::icfg_mgr::*stored);
    void apply_idle_enabled(bool on);
    void show_notify_list(bool shown);
    int32_t announcement_value() const;
    void modify_save_dir();
    // Appends a row for a cached user; nothing for one the cache lacks.
    void add_notify_row(const std::wstring& id, const std::wstring& name);

    // Changes one field of the newest login record and writes it; nothing without one.
    void change_login(int32_t data::ilogin_info::*field, int32_t value);

    event_listeners listeners_;
    // The newest login record as read by the load: the data store queues its writes, so a second
    // change made before the first was written must not start from the row as it was.
    data::ilogin_info* login_ = nullptr;
    // Set while the page itself sets controls: their notifications write nothing.
    bool quiet_ = false;
};

}  // namespace qel::setting
