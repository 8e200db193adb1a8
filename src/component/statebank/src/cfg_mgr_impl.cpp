#include "statebank/cfg_mgr_impl.h"

#include <algorithm>
#include <cwchar>
#include <memory>

#include "framework/path.h"
#include "framework/sealed_text.h"
#include "statebank/module_functions.h"
#include "winport/known_folders.h"
#include "winport/system_info.h"

namespace statebank {
namespace {

using qel::glb::icfg_mgr;
using qel::data::iuser_config;

// Which database a value lives in: the window group in the system settings, the personal group
// in the user's database; `selector` values are read with the personal group but written only
// through save_user_settings.
enum class store_in { window, user, selector };

struct int_row {
    const wchar_t* key;
    int32_t icfg_mgr::*field;
    int32_t fallback;
    store_in where;
};

struct text_row {
    const wchar_t* key;
    qel::kx::istr* icfg_mgr::*field;
    int32_t sound_string;  // the language string whose text is the default, -1 for none
    bool password;
};

// Every integer setting in the record's order; the defaults that depend on the screen, the folders
// or the UI configuration are filled in by the loaders.
constexpr int_row kInts[] = {
    {L"window_always_top", &icfg_mgr::window_always_top, 0, store_in::window},
    {L"menu_show", &icfg_mgr::menu_show, 0, store_in::window},
    {L"mf_top", &icfg_mgr::mf_top, 0, store_in::window},
    {L"mf_bottom", &icfg_mgr::mf_bottom, 0, store_in::window},
    {L"mf_left", &icfg_mgr::mf_left, 0, store_in::window},
    {L"mf_right", &icfg_mgr::mf_right, 0, store_in::window},
    {L"is_maximize", &icfg_mgr::is_maximize, 0, store_in::window},
    {L"buddy_list_ver", &icfg_mgr::buddy_list_ver, 0, store_in::user},
    {L"nologin_url_cfg_ver", &icfg_mgr::nologin_url_cfg_ver, 0, store_in::user},
    {L"url_cfg_ver", &icfg_mgr::url_cfg_ver, 0, store_in::user},
    {L"answer_type", &icfg_mgr::answer_type, 0, store_in::user},
    {L"account_type", &icfg_mgr::account_type, 0, store_in::user},
    {L"login_state", &icfg_mgr::login_state, 0, store_in::user},
    {L"login_auto_start", &icfg_mgr::login_auto_start, 0, store_in::user},
    {L"login_auto_internet", &icfg_mgr::login_auto_internet, 1, store_in::user},
    {L"login_display_oa", &icfg_mgr::login_display_oa, 0, store_in::user},
    {L"login_display_main", &icfg_mgr::login_display_main, 1, store_in::user},
    {L"login_auto_minsize", &icfg_mgr::login_auto_minsize, 0, store_in::user},
    {L"state_unctrl_cancle_leave", &icfg_mgr::state_unctrl_cancle_leave, 1, store_in::user},
    {L"state_time", &icfg_mgr::state_time, 5, store_in::user},
    {L"state_delay", &icfg_mgr::state_delay, 1, store_in::user},
    {L"lock_by_unctrl", &icfg_mgr::lock_by_unctrl, 0, store_in::user},
    {L"lock_time", &icfg_mgr::lock_time, 5, store_in::user},
    {L"state_unanswer_change_leave", &icfg_mgr::state_unanswer_change_leave, 0, store_in::user},
    {L"state_display_busy", &icfg_mgr::state_display_busy, 2, store_in::user},
    {L"push_msg_by_unctrl", &icfg_mgr::push_msg_by_unctrl, 1, store_in::user},
    {L"add_stranger_to_address_list", &icfg_mgr::add_stranger_to_address_list, 0, store_in::user},
    {L"double_click", &icfg_mgr::double_click, 0, store_in::user},
    {L"pro_language", &icfg_mgr::pro_language, 0, store_in::user},
    {L"main_stop_desktop", &icfg_mgr::main_stop_desktop, 1, store_in::user},
    {L"main_always_top", &icfg_mgr::main_always_top, 0, store_in::user},
    {L"main_min_hide", &icfg_mgr::main_min_hide, 0, store_in::user},
    {L"close_main", &icfg_mgr::close_main, 0, store_in::user},
    {L"mem_close_main", &icfg_mgr::mem_close_main, 0, store_in::user},
    {L"weather_display", &icfg_mgr::weather_display, 0, store_in::user},
    {L"appbox_display", &icfg_mgr::appbox_display, 1, store_in::user},
    {L"audio_agc", &icfg_mgr::audio_agc, 0, store_in::selector},
    {L"audio_answer_mode", &icfg_mgr::audio_answer_mode, 0, store_in::selector},
    {L"smstip_unanswer", &icfg_mgr::smstip_unanswer, 0, store_in::user},
    {L"smstip_transmission", &icfg_mgr::smstip_transmission, 0, store_in::user},
    {L"cellphone_num_index", &icfg_mgr::cellphone_num_index, 0, store_in::user},
    {L"update_type", &icfg_mgr::update_type, 0, store_in::user},
    {L"security_level", &icfg_mgr::security_level, 1, store_in::user},
    {L"auto_save_talk_record", &icfg_mgr::auto_save_talk_record, 1, store_in::user},
    {L"msg_encrypt", &icfg_mgr::msg_encrypt, 1, store_in::user},
    {L"allow_shake", &icfg_mgr::allow_shake, 1, store_in::user},
    {L"open_chat_dlg", &icfg_mgr::open_chat_dlg, 0, store_in::user},
    {L"pop_busi_notice", &icfg_mgr::pop_busi_notice, 1, store_in::user},
    {L"send_msg_accelerator", &icfg_mgr::send_msg_accelerator, 1, store_in::user},
    {L"capture_hide_chat_window", &icfg_mgr::capture_hide_chat_window, 0, store_in::user},
    {L"recv_file_all", &icfg_mgr::recv_file_all, 0, store_in::user},
    {L"recv_file_colleauge", &icfg_mgr::recv_file_colleauge, 0, store_in::user},
    {L"recv_file_friend", &icfg_mgr::recv_file_friend, 0, store_in::user},
    {L"add_friend_mode", &icfg_mgr::add_friend_mode, 1, store_in::user},
    {L"auto_reply", &icfg_mgr::auto_reply, 1, store_in::user},
    {L"auto_reply_item", &icfg_mgr::auto_reply_item, 0, store_in::user},
    {L"quick_reply_item", &icfg_mgr::quick_reply_item, 0, store_in::user},
    {L"show_my_city_and_weather", &icfg_mgr::show_my_city_and_weather, 0, store_in::user},
    {L"recv_enterprise_when", &icfg_mgr::recv_enterprise_when, 0, store_in::user},
    {L"pemo_ecx_port", &icfg_mgr::pemo_ecx_port, 0, store_in::user},
    {L"mail_account_type", &icfg_mgr::mail_account_type, 0, store_in::user},
    {L"mail_notice", &icfg_mgr::mail_notice, 0, store_in::user},
    {L"trsnsfered_all", &icfg_mgr::trsnsfered_all, 0, store_in::user},
    {L"trsnsfered_engaged", &icfg_mgr::trsnsfered_engaged, 0, store_in::user},
    {L"trsnsfered_off", &icfg_mgr::trsnsfered_off, 0, store_in::user},
    {L"trsnsfered_unanswer", &icfg_mgr::trsnsfered_unanswer, 0, store_in::user},
    {L"trsnsfered_second", &icfg_mgr::trsnsfered_second, 10, store_in::user},
    {L"pemo_default_record", &icfg_mgr::pemo_default_record, 0, store_in::user},
    {L"pemo_demand_record", &icfg_mgr::pemo_demand_record, 0, store_in::user},
    {L"connecting", &icfg_mgr::connecting, 1, store_in::user},
    {L"called", &icfg_mgr::called, 1, store_in::user},
    {L"call", &icfg_mgr::call, 1, store_in::user},
    {L"busy", &icfg_mgr::busy, 1, store_in::user},
    {L"new_message", &icfg_mgr::new_message, 1, store_in::user},
    {L"friend_new_online", &icfg_mgr::friend_new_online, 1, store_in::user},
    {L"hold_call", &icfg_mgr::hold_call, 1, store_in::user},
    {L"online_notify", &icfg_mgr::online_notify, 0, store_in::user},
    {L"video_callin", &icfg_mgr::video_callin, 1, store_in::user},
    {L"video_conference_invite", &icfg_mgr::video_conference_invite, 1, store_in::user},
    {L"close_chat_wnd", &icfg_mgr::close_chat_wnd, 0, store_in::user},
    {L"mul_language", &icfg_mgr::mul_language, -1, store_in::window},
    {L"close_msg_sound", &icfg_mgr::close_msg_sound, 0, store_in::user},
    {L"unread_msg_remind", &icfg_mgr::unread_msg_remind, 0, store_in::user},
    {L"close_msg_alarm", &icfg_mgr::close_msg_alarm, 0, store_in::user},
    {L"first_revoke_msg", &icfg_mgr::first_revoke_msg, 1, store_in::user},
    {L"default_ent", &icfg_mgr::default_ent, 0, store_in::user},
    {L"open_chat_show_history", &icfg_mgr::open_chat_show_history, 1, store_in::user},
};

// Every text setting in the record's order; all belong to the personal group.
constexpr text_row kTexts[] = {
    {L"cellphone_num_list", &icfg_mgr::cellphone_num_list, -1, false},
    {L"msg_pwd", &icfg_mgr::msg_pwd, -1, true},
    {L"file_trans_path", &icfg_mgr::file_trans_path, -1, false},
    {L"pemo_ecx_ip", &icfg_mgr::pemo_ecx_ip, -1, false},
    {L"pemo_extension", &icfg_mgr::pemo_extension, -1, false},
    {L"pemo_extension_pwd", &icfg_mgr::pemo_extension_pwd, -1, true},
    {L"pstn_out_num1", &icfg_mgr::pstn_out_num1, -1, false},
    {L"pstn_out_num2", &icfg_mgr::pstn_out_num2, -1, false},
    {L"gsm_out_num", &icfg_mgr::gsm_out_num, -1, false},
    {L"pemo_out_num", &icfg_mgr::pemo_out_num, -1, false},
    {L"sms_recv_num", &icfg_mgr::sms_recv_num, -1, false},
    {L"transmission_recv_num", &icfg_mgr::transmission_recv_num, -1, false},
    {L"pemo_bind_num", &icfg_mgr::pemo_bind_num, -1, false},
    {L"pop_service", &icfg_mgr::pop_service, -1, false},
    {L"smtp_service", &icfg_mgr::smtp_service, -1, false},
    {L"mail_account", &icfg_mgr::mail_account, -1, false},
    {L"mail_password", &icfg_mgr::mail_password, -1, true},
    {L"trsnsfered_num1", &icfg_mgr::trsnsfered_num1, -1, false},
    {L"trsnsfered_num2", &icfg_mgr::trsnsfered_num2, -1, false},
    {L"trsnsfered_num3", &icfg_mgr::trsnsfered_num3, -1, false},
    {L"auto_answering", &icfg_mgr::auto_answering, -1, false},
    {L"connecting_sound", &icfg_mgr::connecting_sound, 10, false},
    {L"called_sound", &icfg_mgr::called_sound, 8, false},
    {L"call_sound", &icfg_mgr::call_sound, 9, false},
    {L"busy_sound", &icfg_mgr::busy_sound, 11, false},
    {L"new_message_sound", &icfg_mgr::new_message_sound, 13, false},
    {L"friend_new_online_sound", &icfg_mgr::friend_new_online_sound, 14, false},
    {L"hold_call_sound", &icfg_mgr::hold_call_sound, 12, false},
    {L"video_callin_sound", &icfg_mgr::video_callin_sound, 15, false},
    {L"video_conference_invite_sound", &icfg_mgr::video_conference_invite_sound, 16, false},
    {L"tele_bind_phone", &icfg_mgr::tele_bind_phone, -1, false},
    {L"video_image_path", &icfg_mgr::video_image_path, -1, false},
};

// The key the window's always-on-top switch is stored under; older builds wrote it under another
// key than they read, so a value under the read key is taken while the stored one is missing.
constexpr const wchar_t* kAlwaysTopKey = L"mainwnd_always_top";
constexpr const wchar_t* kOldAlwaysTopKey = L"login_always_top";

// The per-user key the three passwords are sealed with.
constexpr const char* kPasswordKey = "statebank-settings.key";

// The window that the defaults centre.
constexpr int32_t kWindowWidth = 250, kWindowHeight = 474;

template <class T>
struct released {
    T* object = nullptr;
    ~released() {
        if (object) object->release();
    }
};

// A new settings object of recstore, on the system database when `system`.
bool settings_object(released<iuser_config>& out, bool system) {
    void* made = nullptr;
    if (!recstore_query_interface(&made, L"iuser_config")) return false;
    out.object = static_cast<iuser_config*>(made);
    if (system) out.object->set_system(1);
    return true;
}

// The data component's database of that name when it is open.
isqlite3_db* open_database(const wchar_t* name) {
    void* made = nullptr;
    if (!data_query_interface(&made, name)) return nullptr;
    auto* database = static_cast<isqlite3_db*>(made);
    if (database->is_open()) return database;
    database->release();
    return nullptr;
}

std::wstring text_of(qel::kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}

std::wstring with_slash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    return folder;
}

std::wstring sound_text(int32_t id) {
    void* found = nullptr;
    if (id < 0 || !find_by_name(&found, L"iglobal_res_string_mgr") || !found) return {};
    const wchar_t* text = static_cast<qel::glb::iglobal_res_string_mgr*>(found)->get_string(id);
    return text ? text : L"";
}

// The data root: tolv.ini's root_data_path, created when missing; the documents folder's
// "Mirvo9 Files/" when none is set or it cannot be made.
std::wstring data_root(const std::wstring& program_folder) {
    const std::wstring fallback = with_slash(winport::documents_folder()) + L"Mirvo9 Files/";
    std::wstring root = qel::kx::utility::read_root_data_path(program_folder);
    if (root.empty()) root = fallback;
    if (!qel::kx::utility::is_dir_exist(root.c_str()) && !qel::kx::utility::create_dir_tree(root.c_str()))
        root = fallback;
    return with_slash(root);
}

void write_int(iuser_config* settings, const int_row& row, icfg_mgr& record) {
    settings->set_int(row.field == &icfg_mgr::window_always_top ? kAlwaysTopKey : row.key, record.*row.field);
}

// Writes the text setting; a password goes sealed, and not at all when it cannot be sealed.
void write_text(iuser_config* settings, const text_row& row, icfg_mgr& record) {
    const std::wstring value = text_of(record.*row.field);
    if (!row.password) {
        settings->replace(row.key, value.c_str());
        return;
    }
    if (const auto sealed = qel::kx::utility::seal_text(kPasswordKey, value))
        settings->replace(row.key, sealed->c_str());
}

const text_row& text_row_of(qel::kx::istr* icfg_mgr::*field) {
    for (const text_row& row : kTexts)
        if (row.field == field) return row;
    return kTexts[0];
}

const int_row& int_row_of(int32_t icfg_mgr::*field) {
    for (const int_row& row : kInts)
        if (row.field == field) return row;
    return kInts[0];
}

}  // namespace

cfg_mgr_impl::cfg_mgr_impl(std::wstring program_folder, int32_t unread_msg_remind)
    : manager(L"icfg_mgr"),
      program_folder_(with_slash(std::move(program_folder))),
      unread_msg_remind_default_(unread_msg_remind) {}

bool cfg_mgr_impl::load_window_settings() {
    isqlite3_db* system = open_database(L"isys_cfg");
    if (!system) return false;
    released<isqlite3_db> held{system};
    released<iuser_config> settings;
    if (!settings_object(settings, true)) return false;
    const winport::ScreenSize screen = winport::primary_screen_size();
    const int32_t top = (screen.height - kWindowHeight) / 2, left = (screen.width - kWindowWidth) / 2;
    for (const int_row& row : kInts) {
        if (row.where != store_in::window) continue;
        int32_t fallback = row.fallback;
        if (row.field == &icfg_mgr::mf_top) fallback = top;
        if (row.field == &icfg_mgr::mf_bottom) fallback = top + kWindowHeight;
        if (row.field == &icfg_mgr::mf_left) fallback = left;
        if (row.field == &icfg_mgr::mf_right) fallback = left + kWindowWidth;
        const wchar_t* key = row.key;
        if (row.field == &icfg_mgr::window_always_top) {
            qel::kx::istr* stored = nullptr;
            const bool found = settings.object->get_by_key(kAlwaysTopKey, &stored, L"");
            if (stored) stored->release();
            key = found ? kAlwaysTopKey : kOldAlwaysTopKey;
        }
        this->*row.field = settings.object->get_int(key, fallback);
    }
    return true;
}

bool cfg_mgr_impl::load_user_settings(const wchar_t* account) {
    if (!account || !*account) return false;
    isqlite3_db* user = open_database(L"isqlite3_db");
    if (!user) return false;
    released<isqlite3_db> held{user};
    released<iuser_config> settings;
    if (!settings_object(settings, false)) return false;
    user_folder_ = data_root(program_folder_) + L"user/" + account + L"/";
    idle_locked = 0;
    for (const int_row& row : kInts) {
        if (row.where == store_in::window) continue;
        const int32_t fallback =
            row.field == &icfg_mgr::unread_msg_remind ? unread_msg_remind_default_ : row.fallback;
        this->*row.field = settings.object->get_int(row.key, fallback);
    }
    for (const text_row& row : kTexts) {
        std::wstring fallback = sound_text(row.sound_string);
        if (row.field == &icfg_mgr::file_trans_path) fallback = user_folder_ + L"FileRecv/";
        if (row.field == &icfg_mgr::video_image_path) fallback = user_folder_ + L"image/";
        if (row.field == &icfg_mgr::auto_answering) fallback = program_folder_ + L"sound/autoRecord.wav";
        qel::kx::istr* stored = nullptr;
        settings.object->get_by_key(row.key, &stored, L"");
        std::wstring value = text_of(stored);
        if (stored) stored->release();
        if (row.password) value = qel::kx::utility::open_sealed_text(kPasswordKey, value);
        (this->*row.field)->assign(value.empty() ? fallback.c_str() : value.c_str());
    }
    // Paths stored by a Windows build use "\": they are read with "/" once, here.
    for (qel::kx::istr* path : {video_image_path, auto_answering}) {
        std::wstring value = text_of(path);
        std::replace(value.begin(), value.end(), L'\\', L'/');
        path->assign(value.c_str());
    }
    // The reception folder always ends with "/" and exists.
    std::wstring receive = qel::kx::utility::as_folder(text_of(file_trans_path));
    file_trans_path->assign(receive.c_str());
    if (!qel::kx::utility::is_dir_exist(receive.c_str())) qel::kx::utility::create_dir_tree(receive.c_str());
    last_immsg_time = settings.object->get_int64(L"last_immsg_time", 0);
    last_offline_time = settings.object->get_int64(L"last_offline_time", 0);
    imap_day = settings.object->get_double(L"imap_day", 0.0);
    return true;
}

bool cfg_mgr_impl::save_user_settings(uint32_t selector) {
    released<iuser_config> settings;
    if (!settings_object(settings, false)) return false;
    iuser_config* const out = settings.object;
    if (selector & 256) write_text(out, text_row_of(&icfg_mgr::tele_bind_phone), *this);
    if (selector & 2048) write_int(out, int_row_of(&icfg_mgr::close_chat_wnd), *this);
    if (selector & 4096) out->set_double(L"imap_day", imap_day);
    switch (selector) {
        case 25:
            write_int(out, int_row_of(&icfg_mgr::audio_agc), *this);
            return true;
        case 26:
            write_int(out, int_row_of(&icfg_mgr::audio_answer_mode), *this);
            return true;
        case 44:
            write_int(out, int_row_of(&icfg_mgr::close_msg_sound), *this);
            return true;
        case 46:
            write_text(out, text_row_of(&icfg_mgr::video_image_path), *this);
            return true;
        case 47:
            out->set_int64(L"last_immsg_time", last_immsg_time);
            out->set_int64(L"last_offline_time", last_offline_time);
            return true;
        case 48:
            out->set_int64(L"last_offline_time", last_offline_time);
            return true;
        case 49:
            write_int(out, int_row_of(&icfg_mgr::close_msg_alarm), *this);
            return true;
        case 50:
            write_int(out, int_row_of(&icfg_mgr::default_ent), *this);
            return true;
        default:
            return false;
    }
}

bool cfg_mgr_impl::save_window_group(isqlite3_db* system) {
    if (!system->is_open()) return true;
    released<iuser_config> settings;
    if (!settings_object(settings, true)) return false;
    for (const int_row& row : kInts)
        if (row.where == store_in::window) write_int(settings.object, row, *this);
    return true;
}

bool cfg_mgr_impl::save_user_group() {
    released<iuser_config> settings;
    if (!settings_object(settings, false)) return false;
    for (const int_row& row : kInts)
        if (row.where == store_in::user) write_int(settings.object, row, *this);
    for (const text_row& row : kTexts) write_text(settings.object, row, *this);
    return true;
}

bool cfg_mgr_impl::save_all() {
    void* made = nullptr;
    if (!data_query_interface(&made, L"isys_cfg")) return false;
    released<isqlite3_db> system{static_cast<isqlite3_db*>(made)};
    if (!data_query_interface(&made, L"isqlite3_db")) return false;
    released<isqlite3_db> user{static_cast<isqlite3_db*>(made)};
    if (!save_window_group(system.object)) return false;
    return !user.object->is_open() || save_user_group();
}

}  // namespace statebank
