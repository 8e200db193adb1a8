#include "setting/panel_setting_basic.h"

#include <QWidget>
#include <filesystem>
#include <uilib/button.h>
#include <uilib/combo.h>
#include <uilib/list.h>
#include <uilib/message_box.h>
#include <uilib/file_dialog.h>
#include <uilib/spin.h>
#include <uilib/window.h>
#include <winport/autostart.h>
#include <winport/desktop_shell.h>
#include <winport/known_folders.h>

#include "framework/text.h"
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "setting/choose_list_item.h"
#include "setting/plugin_context.h"
#include "setting/settings_store.h"

namespace qel::setting {

namespace {

namespace fs = std::filesystem;

using field = int32_t glb::icfg_mgr::*;

// The announcement radios in the order they are read, with the value each stands for.
struct announcement {
    const wchar_t* radio;
    int32_t value;
};
constexpr announcement announcements[] = {{L"radio_off_online_tips", 0},
                                          {L"radio_group_member_tips", 4},
                                          {L"radio_total_friend_tips", 3},
                                          {L"radio_friend_group_tips", 1},
                                          {L"radio_limit_tips", 2}};
constexpr int32_t announce_listed = 2;

// Check boxes that store 1 or 0 in one settings field and post nothing.
struct plain_check {
    const wchar_t* name;
    field stored;
};
constexpr plain_check plain_checks[] = {{L"check_auto_minsize", &glb::icfg_mgr::login_auto_minsize},
                                        {L"check_auto_popwnd", &glb::icfg_mgr::open_chat_dlg},
                                        {L"check_auto_pop_busi_notice", &glb::icfg_mgr::pop_busi_notice},
                                        {L"check_show_history", &glb::icfg_mgr::open_chat_show_history},
                                        {L"check_auto_reciv_total", &glb::icfg_mgr::recv_file_all},
                                        {L"check_auto_reciv_colleague", &glb::icfg_mgr::recv_file_colleauge},
                                        {L"check_auto_reciv_friend", &glb::icfg_mgr::recv_file_friend}};

// The picker's choices: recent contacts, directory, groups, friends; no limit.
constexpr int32_t picker_tabs = 15, picker_flags = 1, picker_no_limit = -1;

std::wstring product_name() {
    return language_text(L"common", L"product_name");
}

using user_pairs = std::vector<std::pair<std::wstring, std::wstring>>;

// The (id, name) entries of a map, in its order.
user_pairs entries_of(kx::istr2str_map* map) {
    user_pairs entries;
    if (!map) return entries;
    for (map->move_first(); !map->is_end(); map->move_next()) entries.emplace_back(map->key(), map->value());
    return entries;
}

// The online-notification list's entries, copied inside its lock.
user_pairs notify_entries() {
    user_pairs entries;
    if (kx::statebank_wrapper* data = context().global_data)
        locked(data->online_notify_mgr.get(),
               [&](glb::ionline_notify_mgr& notify) { entries = entries_of(notify.get_map()); });
    return entries;
}

}  // namespace

panel_setting_basic::panel_setting_basic() : setting_page(L"setting\\panel_setting_basic.xml") {}

panel_setting_basic::~panel_setting_basic() {
    if (login_) login_->release();
}

const UiLib::CNotifyPump::MessageMap* panel_setting_basic::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", L"", &panel_setting_basic::on_click),
                                 On(L"selectchanged", L"", &panel_setting_basic::on_select_changed),
                                 On(L"itemselect", L"", &panel_setting_basic::on_item_select),
                                 On(L"valuechanged", L"", &panel_setting_basic::on_spin),
                                 On(L"killfocus", L"", &panel_setting_basic::on_spin)}};
    return &map;
}

void panel_setting_basic::InitWindow() {
    listeners_.listen(
        UiLib::EventCenter::GetInstance(), kx::events::EVT_MAIN_SETTING_TOGGLED,
        [this](UiLib::EventArgs& args) { on_sound_toggled(static_cast<intptr_t>(args.wParam)); });
    load_settings();
}

bool panel_setting_basic::ticked(const wchar_t* name) const {
    auto* option = find_as<UiLib::COptionUI>(name);
    return option && option->IsSelected();
}

void panel_setting_basic::tick(const wchar_t* name, bool on) {
    if (auto* option = find_as<UiLib::COptionUI>(name)) option->Selected(on);
}

void panel_setting_basic::enable(const wchar_t* name, bool on) {
    if (UiLib::CControlUI* control = find(name)) control->SetEnabled(on);
}

int panel_setting_basic::selected_index(const wchar_t* name) const {
    auto* list = find_as<UiLib::CListUI>(name);
    return list ? list->GetCurSel() : -1;
}

void panel_setting_basic::select_index(const wchar_t* name, int index) {
    if (auto* list = find_as<UiLib::CListUI>(name)) list->SelectItem(index);
}

void panel_setting_basic::load_settings() {
    quiet_ = true;
    tick(L"check_auto_run", winport::has_autostart_entry(product_name()));
    if (login_) login_->release();
    login_ = read_last_login();
    if (login_) {
        tick(L"check_auto_login", login_->auto_login != 0);
        select_index(L"combo_login_status", login_->login_status);
    }
    const bool idle_rules = read_setting(&glb::icfg_mgr::state_unctrl_cancle_leave, 1) != 0;
    tick(L"check_delay_action", idle_rules);
    apply_idle_enabled(idle_rules);
    if (auto* spin = find_as<UiLib::CSpinUI>(L"spin_delay_min"))
        spin->SetValue(read_setting(&glb::icfg_mgr::state_time, 5));
    if (read_setting(&glb::icfg_mgr::state_delay, 1) != 0) tick(L"radio_delay_status", true);
    select_index(L"combo_delay_status", read_setting(&glb::icfg_mgr::state_display_busy, 2) == 2 ? 0 : 1);
    for (const plain_check& check : plain_checks) tick(check.name, read_setting(check.stored) != 0);

    const int32_t announce = read_setting(&glb::icfg_mgr::online_notify);
    const wchar_t* radio = L"radio_friend_group_tips";
    for (const announcement& a : announcements)
        if (a.value == announce) radio = a.radio;
    tick(radio, true);
    show_notify_list(announce == announce_listed);

    if (UiLib::CControlUI* folder = find(L"edit_save_dir"))
        folder->SetText(read_setting_text(&glb::icfg_mgr::file_trans_path).c_str());
    const bool sound = read_setting(&glb::icfg_mgr::close_msg_sound) != 1;
    tick(L"check_close_msg_sound", sound);
    enable(L"check_unread_msg_remind", sound);
    tick(L"check_unread_msg_remind", read_setting(&glb::icfg_mgr::unread_msg_remind) == 1);
    quiet_ = false;
}

void panel_setting_basic::apply_idle_enabled(bool on) {
    for (const wchar_t* name : {L"spin_delay_min", L"radio_delay_status", L"combo_delay_status"})
        enable(name, on);
}

void panel_setting_basic::show_notify_list(bool shown) {
    if (UiLib::CControlUI* list = find(L"layout_list_friends")) list->SetVisible(shown);
    if (UiLib::CControlUI* layout = find(L"layout_online_tips"))
        layout->SetFixedHeight(shown ? list_shown_height : list_hidden_height);
    if (shown) fill_notify_list();
}

int32_t panel_setting_basic::announcement_value() const {
    // The first three radios are read in the table's order.
    for (size_t index = 0; index < 3; ++index)
        if (ticked(announcements[index].radio)) return announcements[index].value;
    return !ticked(L"radio_friend_group_tips") && ticked(L"radio_limit_tips") ? announce_listed : 1;
}

void panel_setting_basic::store_check(const wchar_t* name, field stored) {
    write_setting(stored, ticked(name) ? 1 : 0);
}

void panel_setting_basic::on_select_changed(UiLib::TNotifyUI& msg) {
    if (quiet_) return;
    const std::wstring name = sender_name(msg);
    for (const plain_check& check : plain_checks) {
        if (name == check.name) {
            store_check(check.name, check.stored);
            return;
        }
    }
    if (name == L"check_auto_run") {
        set_auto_run(ticked(name.c_str()));
    } else if (name == L"check_auto_login") {
        change_login(&data::ilogin_info::auto_login, ticked(name.c_str()) ? 1 : 0);
    } else if (name == L"check_delay_action") {
        store_check(name.c_str(), &glb::icfg_mgr::state_unctrl_cancle_leave);
        apply_idle_enabled(ticked(name.c_str()));
        post_config_item(item_idle_rules);
    } else if (name == L"radio_delay_status" && ticked(name.c_str())) {
        write_setting(&glb::icfg_mgr::state_delay, 1);
        write_setting(&glb::icfg_mgr::lock_by_unctrl, 0);
        enable(L"combo_delay_status", true);
        post_config_item(item_idle_rules);
    } else if (name == L"radio_auto_lock" && ticked(name.c_str())) {
        write_setting(&glb::icfg_mgr::lock_by_unctrl, 1);
        write_setting(&glb::icfg_mgr::state_delay, 0);
        enable(L"combo_delay_status", false);
        post_config_item(item_idle_rules);
    } else if (name == L"check_close_msg_sound") {
        const bool sound = ticked(name.c_str());
        write_setting(&glb::icfg_mgr::close_msg_sound, sound ? 0 : 1);
        enable(L"check_unread_msg_remind", sound);
        post_config_item(item_message_sound);
    } else if (name == L"check_unread_msg_remind") {
        store_check(name.c_str(), &glb::icfg_mgr::unread_msg_remind);
        post_config_item(item_unread_reminder);
    } else {
        for (const announcement& a : announcements) {
            if (name != a.radio) continue;
            const int32_t value = announcement_value();
            show_notify_list(value == announce_listed);
            write_setting(&glb::icfg_mgr::online_notify, value);
            return;
        }
    }
}

void panel_setting_basic::on_item_select(UiLib::TNotifyUI& msg) {
    if (quiet_) return;
    const std::wstring name = sender_name(msg);
    const int index = selected_index(name.c_str());
    if (name == L"combo_login_status") {
        change_login(&data::ilogin_info::login_status, index);
    } else if (name == L"combo_delay_status") {
        write_setting(&glb::icfg_mgr::state_display_busy, index == 0 ? 2 : 1);
        post_config_item(item_idle_rules);
    } else if (name == L"combo_langurage") {
        post_config_item(item_language);
    }
}

void panel_setting_basic::change_login(int32_t data::ilogin_info::*field, int32_t value) {
    if (!login_) return;
    login_->*field = value;
    save_login(*login_);
}

void panel_setting_basic::on_spin(UiLib::TNotifyUI& msg) {
    if (quiet_ || sender_name(msg) != L"spin_delay_min") return;
    if (auto* spin = dynamic_cast<UiLib::CSpinUI*>(msg.pSender)) {
        write_setting(&glb::icfg_mgr::state_time, spin->GetValue());
        post_config_item(item_idle_rules);
    }
}

void panel_setting_basic::on_sound_toggled(intptr_t closed) {
    quiet_ = true;
    tick(L"check_close_msg_sound", closed != 1);
    enable(L"check_unread_msg_remind", closed != 1);
    quiet_ = false;
}

void panel_setting_basic::set_auto_run(bool on) {
    const std::wstring name = product_name();
    write_setting(&glb::icfg_mgr::login_auto_start, on ? 1 : 0);
    if (on)
        winport::write_autostart_entry(name, winport::program_path(), L"-autorun");
    else
        winport::remove_autostart_entry(name);
}

void panel_setting_basic::on_click(UiLib::TNotifyUI& msg) {
    const std::wstring name = sender_name(msg);
    if (name == L"btn_modify_dir") {
        modify_save_dir();
    } else if (name == L"btn_open_dir") {
        open_save_dir();
    } else if (name == L"btn_add_tips") {
        pick_notify_users();
    } else if (name == L"btn_delete_item") {
        choose_list_item* row = row_of(msg.pSender);
        auto* list = find_as<UiLib::CListUI>(L"choose_list_user");
        if (!row || !list) return;
        const std::wstring id = row->id_text();
        list->Remove(row);
        if (kx::statebank_wrapper* data = context().global_data)
            locked(data->online_notify_mgr.get(),
                   [&](glb::ionline_notify_mgr& notify) { notify.remove_user(id.c_str()); });
    }
}

void panel_setting_basic::modify_save_dir() {
    UiLib::CControlUI* edit = find(L"edit_save_dir");
    const std::wstring start = edit ? edit->GetText().GetData() : L"";
    UiLib::CWindowWnd* window = UiLib::CWindowWnd::FromHandle(window_handle());
    UiLib::FileDialogRequest request;
    request.mode = UiLib::FileDialogMode::ChooseFolder;
    request.owner = window ? window->GetWidget() : nullptr;
    request.title = language_text(L"panel_setting_basic", L"select_folder");
    request.start_folder = start;
    const std::vector<std::wstring> chosen = UiLib::RunFileDialog(request);
    if (chosen.empty()) return;
    std::wstring folder = chosen.front();
    if (folder.back() != L'/') folder += L'/';
    if (edit) edit->SetText(folder.c_str());
    write_setting_text(&glb::icfg_mgr::file_trans_path, folder);
}

void panel_setting_basic::open_save_dir() {
    UiLib::CControlUI* edit = find(L"edit_save_dir");
    const std::wstring folder = edit ? edit->GetText().GetData() : L"";
    if (folder.empty()) return;
    std::error_code error;
    if (!fs::exists(fs::path(folder), error)) {
        UiLib::MessageBoxW::Show(window_handle(),
                                 language_text(L"panel_setting_basic", L"folder_not_exist").c_str(),
                                 language_text(L"common", L"prompt").c_str(), UiLib::MessageBoxW::MBB_OK,
                                 UiLib::MessageBoxW::MBI_ERROR);
        return;
    }
    // Said when no file manager opens it, at once or once the opener ended.
    const winport::shell_failed say = [said = language_text(L"panel_setting_basic", L"no_file_manager"),
                                       caption = language_text(L"common", L"prompt")] {
        UiLib::MessageBoxW::ShowLater(said, caption, UiLib::MessageBoxW::MBI_ERROR);
    };
    if (!winport::show_in_folder(folder, say)) say();
}

void panel_setting_basic::add_notify_row(const std::wstring& id, const std::wstring& name) {
    auto* list = find_as<UiLib::CListUI>(L"choose_list_user");
    const std::optional<cached_user> user = find_cached_user(id);
    if (!list || !user) return;
    std::wstring face;
    if (kx::statebank_wrapper* data = context().global_data; data && data->common_data_mgr) {
        kx::istr* path = nullptr;
        data->common_data_mgr->get_user_face_path(id.c_str(), user->face_url.c_str(), user->face_selector,
                                                  &path);
        if (path) {
            face = face_file(path->c_str());
            path->release();
        }
    }
    auto* row = new choose_list_item(name, id, face);
    if (!list->Add(row) || !row->build(GetPaintManager())) list->Remove(row);
}

void panel_setting_basic::fill_notify_list() {
    auto* picker = kx::query_module_as<popkit::ichoose_user_panel>(context().host, kx::module_ids::popkit);
    if (!picker) return;
    if (auto* list = find_as<UiLib::CListUI>(L"choose_list_user")) list->RemoveAll();
    for (const auto& [id, name] : notify_entries()) add_notify_row(id, name);
    picker->release();
}

void panel_setting_basic::pick_notify_users() {
    auto* picker = kx::query_module_as<popkit::ichoose_user_panel>(context().host, kx::module_ids::popkit);
    if (!picker) return;
    kx::statebank_wrapper* data = context().global_data;
    glb::ionline_notify_mgr* notify = data ? data->online_notify_mgr.get() : nullptr;
    auto* current = new kx::istr2str_map_impl;
    for (const auto& [id, name] : notify_entries()) current->insert(id.c_str(), name.c_str(), false);
    kx::istr2str_map* chosen = nullptr;
    // The users listed before come back with the answer, so confirming keeps them.
    const bool confirmed = picker->choose_users(window_handle(), current, picker_tabs, picker_flags,
                                                picker_no_limit, true, &chosen, 0, true);
    current->release();
    if (confirmed && chosen) {
        locked(notify, [](glb::ionline_notify_mgr& list) { list.clear(); });
        if (auto* rows = find_as<UiLib::CListUI>(L"choose_list_user")) rows->RemoveAll();
        for (const auto& [id, name] : entries_of(chosen)) {
            locked(notify,
                   [&](glb::ionline_notify_mgr& list) { list.add_user(id.c_str(), name.c_str(), 0); });
            add_notify_row(id, name);
        }
    }
    if (chosen) chosen->release();
    picker->release();
}

}  // namespace qel::setting
