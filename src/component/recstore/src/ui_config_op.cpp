#include "recstore/ui_config_op.h"

#include <cwchar>
#include <span>

#include "framework/text.h"
#include "interface/log_interface.h"
#include "recstore/bound_sql.h"
#include "recstore/databases.h"
#include "recstore/hotkey_op.h"
#include "recstore/number_text.h"
#include "winport/service_keys.h"

namespace qel::data {
namespace {

constexpr const wchar_t* kSource = L"src/component/recstore/ui_config_op";
using record = glb::ui_settings_record;

struct int_key {
    const wchar_t* key;
    int32_t record::*member;
    int32_t fallback;
};

constexpr int_key kChat[] = {
    {L"max_msg_len", &record::max_msg_len, 12},
    {L"max_pic_len", &record::max_pic_len, 1},
    {L"max_off_file", &record::max_off_file, 100},
    {L"tribe_sync_max_count", &record::tribe_sync_max_count, 100},
    {L"single_sync_max_count", &record::single_sync_max_count, 100},
};
constexpr int_key kTribe[] = {
    {L"tribe_member_max", &record::tribe_member_max, 1000},
    {L"conference_member_max", &record::conference_member_max, 31},
    {L"new_tribe_member_count", &record::new_tribe_member_count, 10},
    {L"tribe_member_show_limit", &record::tribe_member_show_limit, 1000},
    {L"business_tribe_member_limit", &record::business_tribe_member_limit, 200},
    {L"black_list_max", &record::black_list_max, 200},
    {L"white_list_max", &record::white_list_max, 200},
};
constexpr int_key kEnterprise[] = {{L"member_front", &record::member_front, 0}};
constexpr int_key kStatus[] = {
    {L"show_all_online", &record::show_all_online, 0},
    {L"nic_net_detect_sec", &record::nic_net_detect_sec, 3},
};
// In the order the custom section is read.
constexpr int_key kCustom[] = {
    {L"check_ad", &record::check_ad, 0},
    {L"weixin_login", &record::weixin_login, 0},
    {L"register_account", &record::register_account, 1},
    {L"customized_type", &record::customized_type, 2},
    {L"tel_meeting", &record::tel_meeting, 1},
    {L"video_meeting", &record::video_meeting, 1},
    {L"hide_forget_pwd", &record::hide_forget_pwd, 0},
    {L"hide_edit_ent_info", &record::hide_edit_ent_info, 0},
    {L"hide_main_addrbook", &record::hide_main_addrbook, 0},
    {L"hide_bind_mobile", &record::hide_bind_mobile, 0},
    {L"hide_modify_pwd", &record::hide_modify_pwd, 0},
    {L"hide_feedback", &record::hide_feedback, 0},
    {L"hide_app", &record::hide_app, 0},
    {L"hide_photo ", &record::hide_photo, 1},
    {L"hide_todo", &record::hide_todo, 1},
    {L"hide_vote", &record::hide_vote, 1},
    {L"hide_publish_notice", &record::hide_publish_notice, 0},
    {L"new_tribe", &record::new_tribe, 1},
    {L"check_send_offline_file", &record::check_send_offline_file, 1},
    {L"allow_create_ent", &record::allow_create_ent, 1},
    {L"allow_join_ent", &record::allow_join_ent, 1},
    {L"add_ent_op_type", &record::add_ent_op_type, 1},
    {L"busi_notice_center_top", &record::busi_notice_center_top, 1},
    {L"show_headship", &record::show_headship, 1},
    {L"create_ent_page_native", &record::create_ent_page_native, 1},
    {L"join_ent_page_native", &record::join_ent_page_native, 1},
    {L"enable_search_roaming", &record::enable_search_roaming, 1},
    {L"show_chat_water_bg", &record::show_chat_water_bg, 1},
    {L"hide_share_space", &record::hide_share_space, 0},
};
constexpr int_key kBrowser[] = {{L"show_more", &record::show_more, 0}};
constexpr int_key kConfig[] = {
    {L"unread_msg_remind_def", &record::unread_msg_remind_def, 0},
    {L"unread_msg_remind_interval", &record::unread_msg_remind_interval, 5},
};

// Section names reach SQL as table and column names, so only the store's own sections pass.
bool known_section(const wchar_t* section) {
    static constexpr const wchar_t* kSections[] = {L"chat",   L"tribe",   L"enterprise", L"status",
                                                   L"custom", L"browser", L"config"};
    if (!section) return false;
    for (const wchar_t* known : kSections)
        if (std::wcscmp(known, section) == 0) return true;
    return false;
}

// A default of the deployment from data/service_keys.ini; empty when it is missing.
std::wstring deployment_default(const char* name) {
    const winport::ServiceKey found = winport::service_key(name);
    return found.ok() ? kx::utility::utf8_to_wide(found.value) : std::wstring();
}

}  // namespace

const wchar_t* ui_config_impl::name() {
    return kx::recstore_names::ui_config;
}

isqlite3_db* ui_config_impl::database() const {
    return enabled_ ? recstore::databases().ui_settings : nullptr;
}

bool ui_config_impl::BeginTransaction() {
    isqlite3_db* const db = database();
    return db && db->BeginTransaction();
}

bool ui_config_impl::CommitTransaction() {
    isqlite3_db* const db = database();
    return db && db->CommitTransaction();
}

bool ui_config_impl::RollbackTransaction() {
    isqlite3_db* const db = database();
    return db && db->RollbackTransaction();
}

bool ui_config_impl::done() {
    isqlite3_db* const db = database();
    return db && db->done();
}

bool ui_config_impl::set_enabled(bool enabled) {
    enabled_ = enabled;
    return enabled;
}

namespace {

void log_missing_value() {
    log_interface::instance()->write(QEL_ERROR | QEL_LM_ALERT, kSource, __LINE__,
                                     L"ui_config_impl::read_ui_value() exec_and_get_record false ");
}

// The stored text of `key` among a section's rows, or nothing (the miss logged, as for one key).
const std::wstring* found_value(const section_rows& rows, const wchar_t* key) {
    const auto found = rows.find(key);
    if (found != rows.end()) return &found->second;
    log_missing_value();
    return nullptr;
}

}  // namespace

bool ui_config_impl::stored(const wchar_t* section, const wchar_t* key, std::wstring* value) {
    bool found = false;
    if (known_section(section) && key) {
        const std::string name = kx::utility::wide_to_utf8(section);
        const std::string sql = "select " + name + "_value from " + name + " where " + name + "_key = ?;";
        recstore::bound_query(database(), sql.c_str(), {key}, [&](isqlite3_query& row) {
            if (!found) *value = row.get_text(0, L"");
            found = true;
        });
    }
    if (!found) log_missing_value();
    return found;
}

section_rows ui_config_impl::stored_section(const wchar_t* section) const {
    section_rows rows;
    const std::string name = kx::utility::wide_to_utf8(section);
    const std::string sql = "select " + name + "_key, " + name + "_value from " + name + ";";
    recstore::bound_query(database(), sql, recstore::sql_values{}, [&](isqlite3_query& row) {
        rows.emplace(row.get_text(0, L""), row.get_text(1, L""));
    });
    return rows;
}

bool ui_config_impl::read_ui_value(const wchar_t* section, const wchar_t* key, kx::istr** out,
                                   const wchar_t* fallback) {
    std::wstring value;
    const bool found = stored(section, key, &value);
    if (out) *out = new kx::str_impl(found ? value : std::wstring(fallback ? fallback : L""));
    return found;
}

int32_t ui_config_impl::get_int(const wchar_t* section, const wchar_t* key, int32_t fallback) {
    std::wstring value;
    return stored(section, key, &value) ? recstore::text_to_int(value) : fallback;
}

bool ui_config_impl::get_string_into(kx::istr* target, const wchar_t* section, const wchar_t* key,
                                     const wchar_t* fallback) {
    std::wstring value;
    const bool found = stored(section, key, &value);
    if (target) target->assign_string(found ? value : std::wstring(fallback ? fallback : L""));
    return found;
}

std::wstring ui_config_impl::get_string(const wchar_t* section, const wchar_t* key, const wchar_t* fallback) {
    std::wstring value;
    if (stored(section, key, &value) && !value.empty()) return value;
    return fallback ? fallback : L"";
}

namespace {

// A section's members read from one statement's rows, each missing key logged as a read of that
// key alone would log it.
bool fill(const section_rows& rows, void* target, std::span<const int_key> keys) {
    auto* settings = static_cast<record*>(target);
    for (const int_key& key : keys) {
        const std::wstring* value = found_value(rows, key.key);
        settings->*key.member = value ? recstore::text_to_int(*value) : key.fallback;
    }
    return true;
}

void fill_text(const section_rows& rows, kx::istr* target, const wchar_t* key, const std::wstring& fallback) {
    const std::wstring* value = found_value(rows, key);
    if (target) target->assign_string(value ? *value : fallback);
}

}  // namespace

bool ui_config_impl::read_chat(void* target) {
    return target && fill(stored_section(L"chat"), target, kChat);
}
bool ui_config_impl::read_tribe(void* target) {
    return target && fill(stored_section(L"tribe"), target, kTribe);
}
bool ui_config_impl::read_enterprise(void* target) {
    return target && fill(stored_section(L"enterprise"), target, kEnterprise);
}
bool ui_config_impl::read_status(void* target) {
    return target && fill(stored_section(L"status"), target, kStatus);
}
bool ui_config_impl::read_browser(void* target) {
    return target && fill(stored_section(L"browser"), target, kBrowser);
}
bool ui_config_impl::read_config(void* target) {
    return target && fill(stored_section(L"config"), target, kConfig);
}

bool ui_config_impl::read_custom(void* target) {
    if (!target) return false;
    auto* settings = static_cast<record*>(target);
    const section_rows rows = stored_section(L"custom");
    fill_text(rows, settings->check_url, L"check_url", deployment_default("check_url"));
    fill_text(rows, settings->qel_pwd, L"qel_pwd", deployment_default("qel_pwd"));
    fill_text(rows, settings->office, L"office", L"Ferlo办公秘书");
    return fill(rows, target, kCustom);
}

bool ui_config_impl::read_ui(void* target) {
    if (!target) {
        log_interface::instance()->write(QEL_ERROR | QEL_LM_ALERT, kSource, __LINE__,
                                         L"ui_config_impl::read_ui() pVoid is nullptr");
        return false;
    }
    read_chat(target);
    read_tribe(target);
    read_enterprise(target);
    read_status(target);
    read_custom(target);
    read_browser(target);
    read_config(target);
    if (ihotkey* hotkeys = recstore::shared_hotkeys()) hotkeys->load_default_hotkeys();
    return true;
}

}  // namespace qel::data
