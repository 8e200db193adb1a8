#include "schema.h"

namespace data_dll::schema {
namespace {

constexpr const char* kUser[] = {
    "CREATE TABLE IF NOT EXISTS chat_log (id INTEGER PRIMARY KEY, msgid TEXT UNIQUE, chat_type INTEGER,"
    " session_id TEXT, user_id TEXT, user_nickname TEXT, message TEXT, content TEXT, msg_datetime INTEGER,"
    " msg_type INTEGER, offline INTEGER, status INTEGER, is_read INTEGER, msg_from INTEGER)",
    "CREATE INDEX IF NOT EXISTS chat_log_session ON chat_log (chat_type, session_id, msg_datetime)",
    "CREATE TABLE IF NOT EXISTS chat_img_log (msg_id TEXT, msg_time INTEGER, session_type INTEGER,"
    " session_id TEXT, sender_id TEXT, image_url TEXT, image_index INTEGER, UNIQUE (msg_id, image_index))",
    "CREATE TABLE IF NOT EXISTS reply_auto (id INTEGER PRIMARY KEY, content TEXT)",
    "CREATE TABLE IF NOT EXISTS reply_quick (id INTEGER PRIMARY KEY, content TEXT)",
    "CREATE TABLE IF NOT EXISTS at_record (id INTEGER PRIMARY KEY, clan_id TEXT, user_id TEXT,"
    " at_count INTEGER, timestamp INTEGER DEFAULT 0, UNIQUE (clan_id, user_id))",
    "CREATE TABLE IF NOT EXISTS call_record (id INTEGER PRIMARY KEY, call_state INTEGER, unanswer_flag INTEGER,"
    " multi_flag INTEGER, voice_flag INTEGER, phone TEXT, call_datetime INTEGER, call_duration INTEGER,"
    " record_file TEXT, nickname TEXT, user_id TEXT, addr_province TEXT, addr_city TEXT, isp TEXT,"
    " end_res INTEGER)",
    "CREATE INDEX IF NOT EXISTS call_record_phone ON call_record (phone, call_datetime)",
    // Each phone's newest call (latest time, of one time the later stored), kept by the triggers
    // below on every write, so that the phone list and a phone's newest call are indexed reads.
    "CREATE TABLE IF NOT EXISTS call_record_newest (phone TEXT PRIMARY KEY, call_datetime INTEGER, id INTEGER)",
    // The phone list reads this index alone.
    "CREATE INDEX IF NOT EXISTS call_record_newest_time ON call_record_newest (call_datetime, id, phone)",
    // A database stored before the table existed gains it filled at its first open (the triggers
    // keep it empty only while the calls are).
    "INSERT INTO call_record_newest (phone, call_datetime, id) SELECT phone, call_datetime, id FROM call_record AS c"
    " WHERE NOT EXISTS (SELECT 1 FROM call_record_newest) AND id = (SELECT id FROM call_record"
    " WHERE phone IS c.phone ORDER BY call_datetime DESC, id DESC LIMIT 1)",
    "CREATE TRIGGER IF NOT EXISTS call_record_newest_insert AFTER INSERT ON call_record BEGIN"
    " INSERT OR REPLACE INTO call_record_newest (phone, call_datetime, id) SELECT new.phone, new.call_datetime,"
    " new.id WHERE NOT EXISTS (SELECT 1 FROM call_record_newest WHERE phone IS new.phone AND (call_datetime >"
    " new.call_datetime OR (call_datetime = new.call_datetime AND id > new.id))); END",
    // A phone whose newest call goes (or changes its phone or time) takes its newest remaining one.
    "CREATE TRIGGER IF NOT EXISTS call_record_newest_delete AFTER DELETE ON call_record"
    " WHEN old.id = (SELECT id FROM call_record_newest WHERE phone IS old.phone) BEGIN"
    " DELETE FROM call_record_newest WHERE phone IS old.phone;"
    " INSERT INTO call_record_newest (phone, call_datetime, id) SELECT phone, call_datetime, id FROM call_record"
    " WHERE phone IS old.phone ORDER BY call_datetime DESC, id DESC LIMIT 1; END",
    "CREATE TRIGGER IF NOT EXISTS call_record_newest_update AFTER UPDATE OF id, phone, call_datetime ON call_record"
    " BEGIN DELETE FROM call_record_newest WHERE phone IS old.phone OR phone IS new.phone;"
    " INSERT OR REPLACE INTO call_record_newest (phone, call_datetime, id) SELECT phone, call_datetime, id"
    " FROM call_record WHERE phone IS old.phone ORDER BY call_datetime DESC, id DESC LIMIT 1;"
    " INSERT OR REPLACE INTO call_record_newest (phone, call_datetime, id) SELECT phone, call_datetime, id"
    " FROM call_record WHERE phone IS new.phone ORDER BY call_datetime DESC, id DESC LIMIT 1; END",
    "CREATE TABLE IF NOT EXISTS contact_ex (id INTEGER PRIMARY KEY, name TEXT, content TEXT, version INTEGER,"
    " flag INTEGER, group_id INTEGER)",
    "CREATE TABLE IF NOT EXISTS contact_group_ex (id INTEGER PRIMARY KEY, name TEXT)",
    "CREATE TABLE IF NOT EXISTS clan (clan_id TEXT PRIMARY KEY, clan_name TEXT, creater_id TEXT,"
    " group_type INTEGER, bulletin TEXT, synopsis TEXT, identity_verification INTEGER, attribute INTEGER,"
    " version INTEGER, create_datetime INTEGER, notify_mode INTEGER, save_to_server INTEGER, avatar TEXT,"
    " deptid TEXT, ent_id INTEGER, open_ivitation INTEGER, show_record INTEGER, group_size INTEGER,"
    " group_state INTEGER, member_ivitation_flag INTEGER, all_forbit_talk INTEGER, reminder INTEGER,"
    " reminder_strategy INTEGER, numbers INTEGER, reserved INTEGER DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS clan_member (clan_id TEXT, user_id TEXT, pow INTEGER, alias TEXT,"
    " reserved INTEGER DEFAULT 0, forbid_talk INTEGER, forbid_type INTEGER, PRIMARY KEY (clan_id, user_id))",
    "CREATE TABLE IF NOT EXISTS recent_msg_info (id TEXT, sender_id TEXT, last_msg TEXT, time INTEGER,"
    " is_top INTEGER, isNeedParse INTEGER, msg_type INTEGER, sub_type INTEGER, unreadCount INTEGER,"
    " PRIMARY KEY (id, msg_type, sub_type))",
    "CREATE TABLE IF NOT EXISTS online_notify (user_id TEXT PRIMARY KEY, nickname TEXT)",
    "CREATE TABLE IF NOT EXISTS sync_msg (type INTEGER, session_id INTEGER, timestamp INTEGER,"
    " PRIMARY KEY (type, session_id))",
    "CREATE TABLE IF NOT EXISTS sys_msg (id INTEGER PRIMARY KEY, type INTEGER, content TEXT, timestamp INTEGER)",
    "CREATE TABLE IF NOT EXISTS hotkey (id INTEGER PRIMARY KEY, modifiers INTEGER, vk INTEGER)",
    "CREATE TABLE IF NOT EXISTS user_info (user_id TEXT PRIMARY KEY, nickname TEXT, byname TEXT, sex INTEGER,"
    " birthday TEXT, province_id INTEGER, city_id INTEGER, email TEXT, mobile TEXT, tel_fix_home TEXT,"
    " remark TEXT, auth INTEGER, info_version INTEGER, face_url TEXT, bind_mobile TEXT,"
    " reserved1 INTEGER DEFAULT 0, buddy_list_version INTEGER, update_srv INTEGER, info_update_time INTEGER,"
    " reserved2 INTEGER DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS buddy (user_id TEXT PRIMARY KEY, group_name TEXT)",
    "CREATE TABLE IF NOT EXISTS buddy_group (group_id INTEGER, group_name TEXT PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS config (key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS version_mgr (id TEXT, type INTEGER, version INTEGER, flag INTEGER,"
    " PRIMARY KEY (id, type))",
    "CREATE TABLE IF NOT EXISTS push_msg_log (id INTEGER PRIMARY KEY, type INTEGER, is_read INTEGER,"
    " title TEXT, content TEXT, url TEXT, param TEXT, datetime INTEGER)",
    "CREATE TABLE IF NOT EXISTS receive_file_record (id INTEGER PRIMARY KEY AUTOINCREMENT, size INTEGER,"
    " is_folder INTEGER, file_type INTEGER, trans_flag INTEGER, status INTEGER, retrans INTEGER,"
    " offline INTEGER, date_time INTEGER, fileid TEXT, file_name TEXT, sender_id TEXT, sender_name TEXT,"
    " file_path TEXT, receive_id TEXT, receive_name TEXT, download_path TEXT, msgid TEXT)",
    // A file's look-ups (its last row, its status) run once per listed file.
    "CREATE INDEX IF NOT EXISTS receive_file_record_file ON receive_file_record (fileid, id)",
    "CREATE TABLE IF NOT EXISTS busi_notice_center (notify_id TEXT PRIMARY KEY, msg_type TEXT, busi_id TEXT,"
    " user_id TEXT, user_name TEXT, send_time INTEGER, msg_type_img_url TEXT, ui_type INTEGER, title TEXT,"
    " content TEXT, image_face_url TEXT, image_face_file_name TEXT, detail_url TEXT, has_sub INTEGER,"
    " att_num INTEGER, reply INTEGER, enter_id INTEGER, enter_name TEXT, is_read INTEGER, pub_flag INTEGER)",
    // A type's notices newest first, and for each notice whether its business object has a newer
    // one: without these every notice's check read the whole table. A database stored before them
    // gains them at its next open, as every statement here runs at each.
    "CREATE INDEX IF NOT EXISTS busi_notice_center_type_time ON busi_notice_center (msg_type, send_time)",
    "CREATE INDEX IF NOT EXISTS busi_notice_center_object ON busi_notice_center (busi_id, msg_type, send_time)",
    "CREATE TABLE IF NOT EXISTS busi_notice_center_child (notify_id TEXT, child_index INTEGER,"
    " send_time INTEGER, subject TEXT, image_url TEXT, image_file_name TEXT, detail_url TEXT,"
    " PRIMARY KEY (notify_id, child_index))",
    "CREATE TABLE IF NOT EXISTS busi_notice_msgtype_icon (msg_type TEXT PRIMARY KEY, msg_type_icon_url TEXT,"
    " msg_type_icon_file_name TEXT)",
};

constexpr const char* kSystemSettings[] = {
    "CREATE TABLE IF NOT EXISTS login_info (user_id TEXT, user_def TEXT, face_image TEXT, password TEXT,"
    " last_login_time INTEGER, auto_login INTEGER, login_status INTEGER, save_info INTEGER,"
    " save_password INTEGER, login_mode INTEGER)",
    "CREATE TABLE IF NOT EXISTS config (key TEXT PRIMARY KEY, value TEXT)",
};

constexpr const char* kEnterprise[] = {
    "CREATE TABLE IF NOT EXISTS ent_info (ent_id INTEGER PRIMARY KEY, full_name TEXT, short_name TEXT,"
    " synopsis TEXT, address TEXT, postcode TEXT, email TEXT, contact TEXT, telno TEXT, faxno TEXT,"
    " website TEXT, billnbr TEXT, sid TEXT, industry_id INTEGER, certificate INTEGER, version INTEGER,"
    " userCreateNumber INTEGER, openIvitation INTEGER, openInformation INTEGER, state INTEGER, extend TEXT,"
    " joinTime INTEGER)",
    "CREATE TABLE IF NOT EXISTS depart_info (ent_id INTEGER, depart_id TEXT, parent_id TEXT, name TEXT,"
    " synopsis TEXT, orders INTEGER, PRIMARY KEY (ent_id, depart_id))",
    "CREATE TABLE IF NOT EXISTS ent_member (user_id TEXT, ent_id INTEGER, tel_fix TEXT, faxno TEXT, email TEXT,"
    " mobile TEXT, staffid TEXT, identity INTEGER, real_name TEXT, tel_office TEXT, extend TEXT,"
    " PRIMARY KEY (ent_id, user_id))",
    "CREATE TABLE IF NOT EXISTS depart_member (ent_id INTEGER, depart_id TEXT, user_id TEXT, identity INTEGER,"
    " position TEXT, orders INTEGER, PRIMARY KEY (ent_id, depart_id, user_id))",
};

constexpr const char* kBusiness[] = {
    "CREATE TABLE IF NOT EXISTS TypeLatestMsg (typeCode TEXT PRIMARY KEY, latestContent TEXT,"
    " unreadCount INTEGER, isAuth INTEGER, sendTime INTEGER)",
    "CREATE TABLE IF NOT EXISTS BizGroup (groupName TEXT, groupCode TEXT PRIMARY KEY, groupType INTEGER,"
    " groupImgUrl TEXT, titleShowFortmat INTEGER, maxShowSize INTEGER, roleId INTEGER, roleType INTEGER,"
    " version INTEGER, remark TEXT)",
    "CREATE TABLE IF NOT EXISTS BizType (bizGroupCode TEXT, typeName TEXT, typeCode TEXT PRIMARY KEY,"
    " pcContentShowFormat INTEGER, aggregateFlag INTEGER, aggregateNum INTEGER, pcRemindType INTEGER,"
    " titleShowFortmat INTEGER, maxShowSize INTEGER, typeImgUrl TEXT, prefixUrl TEXT, expiredDays INTEGER,"
    " roleId INTEGER, roleType INTEGER, version INTEGER, remark TEXT)",
    "CREATE TABLE IF NOT EXISTS EventTemplate (bizTypeCode TEXT, eventName TEXT, eventCode TEXT PRIMARY KEY,"
    " contentFormat TEXT, actionType INTEGER, actionUrl TEXT, notifyScopeDesc TEXT, feedbackFlag INTEGER,"
    " version INTEGER, reminder INTEGER, count INTEGER, remark TEXT)",
    "CREATE TABLE IF NOT EXISTS BizTemplate (bizTypeCode TEXT, templateName TEXT, templateCode TEXT PRIMARY KEY,"
    " requestParametersSet TEXT, organizationRelation INTEGER, multiImageText INTEGER, multiLimit INTEGER,"
    " imagePosition INTEGER, allowAttach INTEGER, allowAttachLimit INTEGER, allowForm INTEGER,"
    " allowFormLimit INTEGER, formParametersSet TEXT, allowRich INTEGER, allowRichLimit INTEGER,"
    " richParametersSet TEXT, feedbackFlag INTEGER, notifyScopeDesc TEXT, pointName TEXT, pointUrl TEXT,"
    " pointShowFortmat INTEGER, urlType INTEGER, contentLengthLimit INTEGER, subjectBgcolor TEXT,"
    " version INTEGER, count INTEGER, reminder INTEGER, remark TEXT)",
    "CREATE TABLE IF NOT EXISTS EventNotice (msgId TEXT PRIMARY KEY, msgType INTEGER, noticeType INTEGER,"
    " bizTypeCode TEXT, eventCode TEXT, businessId TEXT, summary TEXT, content TEXT, version TEXT,"
    " messageSource TEXT, sendTime INTEGER, data TEXT, userNumber INTEGER, groupNumber INTEGER, depId TEXT,"
    " isRead INTEGER, status INTEGER)",
    // The same reads as the business-notice centre's, by type and by business object.
    "CREATE INDEX IF NOT EXISTS EventNotice_type_time ON EventNotice (bizTypeCode, sendTime)",
    "CREATE TABLE IF NOT EXISTS BizNotice (msgId TEXT PRIMARY KEY, msgType INTEGER, noticeType INTEGER,"
    " bizTypeCode TEXT, templateCode TEXT, businessId TEXT, subject TEXT, summary TEXT, content TEXT,"
    " enterId INTEGER, enterName TEXT, imageUrl TEXT, attachNum INTEGER, form TEXT, multiContent TEXT,"
    " rich TEXT, linkUrl TEXT, pointLink TEXT, version TEXT, isRead INTEGER, sendTime INTEGER)",
    "CREATE INDEX IF NOT EXISTS BizNotice_type_time ON BizNotice (bizTypeCode, sendTime)",
    "CREATE INDEX IF NOT EXISTS BizNotice_object ON BizNotice (businessId, bizTypeCode, sendTime)",
};

// One table per settings section: "<section>_key" and "<section>_value".
#define QEL_UI_SECTION(section) \
    "CREATE TABLE IF NOT EXISTS " #section " (" #section "_key TEXT PRIMARY KEY, " #section "_value TEXT)"

constexpr const char* kUiSettings[] = {
    QEL_UI_SECTION(browser),
    QEL_UI_SECTION(chat),
    QEL_UI_SECTION(config),
    QEL_UI_SECTION(custom),
    QEL_UI_SECTION(enterprise),
    QEL_UI_SECTION(status),
    QEL_UI_SECTION(tribe),
    "CREATE TABLE IF NOT EXISTS def_hotkey (id INTEGER PRIMARY KEY, modifiers INTEGER, vk INTEGER)",
    // The shipped hot keys (docs/recstore.md), written only into an empty table: Ctrl+Alt+A screen
    // capture (1), Ctrl+Alt+Z pending message (2), Ctrl+Alt+S (3), Ctrl+Alt+W main window (7).
    "INSERT INTO def_hotkey (id, modifiers, vk) SELECT column1, column2, column3 FROM"
    " (VALUES (1, 3, 65), (2, 3, 90), (3, 3, 83), (7, 3, 87)) WHERE NOT EXISTS (SELECT 1 FROM def_hotkey)",
};

#undef QEL_UI_SECTION

constexpr const char* kBrowser[] = {
    "CREATE TABLE IF NOT EXISTS download_list (taskid INTEGER, filename TEXT, filesize INTEGER, savepath TEXT,"
    " url TEXT, taskstatus INTEGER, create_time INTEGER, update_time INTEGER, PRIMARY KEY (taskid, create_time))",
};

}  // namespace

std::span<const char* const> user() {
    return kUser;
}
std::span<const char* const> system_settings() {
    return kSystemSettings;
}
std::span<const char* const> enterprise() {
    return kEnterprise;
}
std::span<const char* const> business() {
    return kBusiness;
}
std::span<const char* const> ui_settings() {
    return kUiSettings;
}
std::span<const char* const> browser() {
    return kBrowser;
}

}  // namespace data_dll::schema
