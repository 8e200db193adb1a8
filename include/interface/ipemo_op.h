#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "interface/container_impl.h"
#include "interface/containers.h"
#include "interface/data_interface.h"
#include "interface/interface_base.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "interface/notice_center_interface.h"

// The global data's root interface and the managers it hands out, as far as the modules'
// binding table uses them. The global-data component adds its further operations here.
namespace qel {
// The kind of a conversation, as the SDK's sessions name it; with a 32-bit id it keys a sync time.
using GlbSessionType = int32_t;
}  // namespace qel

class isqlite3_db;

namespace parlo::service::result {
struct OpenJssdkResult;
}  // namespace parlo::service::result

// The local data store's objects the facade hands out (include/interface/data_interface.h).
namespace qel::data {
class ibusi_notice_child_info;
class ibusi_notice_info;
class ibusi_notice_msgtype_info;
class icall_record_info;
class icall_record_op;
class icef_downloader_info;
class icef_recstore;
class ichat_img_log_info;
class ichat_img_log_op;
class ichat_log_info;
class ichat_log_op;
class ichat_reply_op;
class iclan_info;
class iclan_op;
class icontact_info_ex;
class icontact_op_ex;
class idata_enterprise_info;
class ienterprise_op;
class ilogin_info;
class ilogin_info_op;
class ipush_msg_info;
class ipush_msg_op;
class irecent_chat_info;
class irecent_chat_op;
class irecv_file_info;
class irecv_file_record_op;
class isync_msg_info;
class isync_msg_op;
class isys_msg_info;
class isys_msg_op;
class iuser_info;
class iuser_op;
class iversion_mgr;
}  // namespace qel::data

// Records of the global data whose managers are not built yet.
namespace qel::glb {
class iemployee_info;
class ienterprise_info;
// The enterprise directory and authority (interface/directory_interface.h).
class ienterprise_mgr;
class iuser_auth_mgr;
class iperson_info;
class itribe_mgr;
class ionline_notify_mgr;
class iperson_mgr;
}  // namespace qel::glb

namespace qel::glb {

// A known user (object id 2012). Texts are string objects the record owns, reached through
// pointers that never change; readers and writers go through the fields directly.
class iuser_info : public kx::interface_base {
public:
    // A new record (one reference for the caller) holding this one's values.
    virtual bool clone(iuser_info** out) = 0;
    // False for null; otherwise copies the id, every text and every integer.
    virtual bool copy_from(iuser_info* other) = 0;
    virtual void reserved_a(intptr_t) = 0;
    virtual int32_t reserved_b() = 0;

    uint32_t user_id = 0;
    kx::istr* nickname = &texts_[0];
    kx::istr* byname = &texts_[1];
    kx::istr* signature = &texts_[2];
    kx::istr* email = &texts_[3];
    kx::istr* tel_fix_home = &texts_[4];
    kx::istr* face_url = &texts_[5];
    kx::istr* bind_mobile = &texts_[6];
    kx::istr* birthday = &texts_[7];
    kx::istr* extra_text = &texts_[8];
    int32_t friend_value = 0;
    int32_t sex = 0;  // 2 female
    int32_t province_id = 0;
    int32_t city_id = 0;
    int32_t auth = 1;
    int32_t info_version = 0;
    int32_t buddy_list_version = 0;
    // 1 once the user's public profile arrived from the server.
    int32_t update_srv = 0;
    int64_t info_update_time = 0;
    kx::istr* user_text_1 = &texts_[9];
    kx::istr* user_text_2 = &texts_[10];

private:
    kx::str_impl texts_[11];
};

// The signed-in account. Its fields are read and written under the manager's own lock.
class iuser_mgr : public kx::interface_base {
public:
    virtual bool reserved_a() = 0;
    virtual bool reserved_b() = 0;

    // The signed-in user's record, owned by the manager; its user_id is 0 before login.
    iuser_info* user = nullptr;
    kx::istr* account = &texts_[0];
    kx::istr* token = &texts_[1];
    kx::istr* private_key = &texts_[2];
    int32_t value_a = 0;
    int32_t value_b = 0;
    int32_t value_c = 0;
    int32_t value_d = 0;
    // Set back to 0 at each login.
    uint8_t state = 0;
    // Whether the signed-in user's own profile has been read since login.
    uint8_t own_info_loaded = 0;

private:
    kx::str_impl texts_[3];
};

// The cache of known users by id; id 0 is refused by every operation that takes one.
class iuser_lst_mgr : public kx::interface_base {
public:
    // Not cached: a clone is cached. Cached: overwrite copies every field; otherwise only an
    // empty nickname or face_url is filled.
    virtual void update_user(iuser_info* record, bool overwrite) = 0;
    // The cached record, borrowed; null when not cached (then requested when `fetch`).
    virtual iuser_info* find_user(uint32_t user_id, bool wait, bool fetch) = 0;
    virtual bool get_user_copy(uint32_t user_id, iuser_info** out, bool fetch) = 0;
    virtual bool get_face_url(uint32_t user_id, kx::istr** out) = 0;
    virtual bool get_signature(uint32_t user_id, kx::istr** out) = 0;
    virtual void put_user(uint32_t user_id, iuser_info* record) = 0;
    virtual void remove_user(uint32_t user_id) = 0;
    virtual void clear() = 0;
    virtual void set_user_value(uint32_t user_id, const wchar_t* byname) = 0;
    virtual bool has_user(uint32_t user_id) = 0;
    // The first cached user whose id is the text's decimal value, or whose bind_mobile or
    // tel_fix_home equals the text; out receives a clone.
    virtual bool has_user_number(const wchar_t* text, iuser_info** out) = 0;
    // Removes, in place, the ids whose cached record has update_srv 1.
    virtual void drop_arrived_ids(kx::ivec_uint32* ids) = 0;
    virtual bool clean_user_buddy_info(uint32_t user_id) = 0;
    virtual int32_t get_sex(uint32_t user_id) = 0;
    // Iteration over the cache with one shared cursor; no lock is taken.
    virtual void move_first() = 0;
    virtual void move_next() = 0;
    virtual bool map_at_end() = 0;
    virtual iuser_info* map_current() = 0;
    virtual std::wstring get_user_record(uint32_t user_id) = 0;
    virtual void set_user_value2(uint32_t user_id, const wchar_t* bind_mobile) = 0;
    virtual void set_user_value3(uint32_t user_id, const wchar_t* email) = 0;
};

// The plain enterprise-directory records the richer directory objects wrap (object ids 2013,
// 2014, 2015). Texts are string objects the record owns, behind pointers that never change.
class iglobal_enterprise_info : public kx::interface_base {
public:
    virtual bool clone(iglobal_enterprise_info** out) = 0;
    virtual bool copy_from(iglobal_enterprise_info* other) = 0;

    int32_t ent_id = -1;
    int32_t user_create_number = 0;
    int32_t industry_id = 0;
    int32_t certificate = 0;
    int32_t version = -1;
    int32_t open_invitation = 0;
    int32_t open_information = -1;
    int32_t state = 0;
    kx::istr* full_name = &texts_[0];
    kx::istr* short_name = &texts_[1];
    kx::istr* synopsis = &texts_[2];
    kx::istr* address = &texts_[3];
    kx::istr* postcode = &texts_[4];
    kx::istr* email = &texts_[5];
    kx::istr* contact = &texts_[6];
    kx::istr* telno = &texts_[7];
    kx::istr* faxno = &texts_[8];
    kx::istr* website = &texts_[9];
    kx::istr* billnbr = &texts_[10];
    kx::istr* sid = &texts_[11];
    kx::istr* extend = &texts_[12];
    int32_t join_time = 0;

private:
    kx::str_impl texts_[13];
};

class iglobal_depart_info : public kx::interface_base {
public:
    virtual bool clone(iglobal_depart_info** out) = 0;
    virtual bool copy_from(iglobal_depart_info* other) = 0;

    int32_t ent_id = 0;
    int32_t orders = 0;  // the sort order among siblings
    kx::istr* depart_id = &texts_[0];
    kx::istr* parent_id = &texts_[1];
    kx::istr* name_text = &texts_[2];
    kx::istr* synopsis = &texts_[3];

private:
    kx::str_impl texts_[4];
};

class iglobal_employee_info : public kx::interface_base {
public:
    virtual bool clone(iglobal_employee_info** out) = 0;
    // Copies every field but extra_value.
    virtual bool copy_from(iglobal_employee_info* other) = 0;

    int32_t ent_id = 0;
    uint32_t user_id = 0;
    kx::istr* real_name = &texts_[0];
    kx::istr* mobile = &texts_[1];
    kx::istr* tel_fix = &texts_[2];
    kx::istr* tel_office = &texts_[3];
    kx::istr* faxno = &texts_[4];
    kx::istr* email = &texts_[5];
    kx::istr* staffid = &texts_[6];
    kx::istr* extend = &texts_[7];
    int32_t identity = -1;
    int64_t update_time = 0;  // seconds since 1970 UTC
    int32_t extra_value = 0;

private:
    kx::str_impl texts_[8];
};

// Presence values: 0 online, 1 busy, 2 away, 3 hidden, 4 offline.
enum presence : int32_t {
    presence_online = 0,
    presence_busy = 1,
    presence_away = 2,
    presence_hidden = 3,
    presence_offline = 4,
};

// One user's presence (object id 2007).
class iuser_status_info : public kx::interface_base {
public:
    virtual bool clone(iuser_status_info** out) = 0;
    virtual bool copy_from(iuser_status_info* other) = 0;

    uint32_t user_id = 0;
    int32_t status = presence_offline;
    int32_t device = 1;
    int32_t client = 0;
};

// The presence of every user heard about; with show-all-online every user reads online.
class iuser_status_mgr : public kx::interface_base {
public:
    virtual iuser_status_info* find_status(uint32_t user_id) = 0;
    virtual bool get_status_info(uint32_t user_id, iuser_status_info** out) = 0;
    virtual bool set_status_info(uint32_t user_id, iuser_status_info* record) = 0;
    virtual int32_t get_status(uint32_t user_id) = 0;
    virtual void set_status(uint32_t user_id, int32_t value) = 0;
    virtual int32_t get_my_status() = 0;
    virtual void set_my_status(int32_t value) = 0;
    virtual int32_t get_status_device(uint32_t user_id) = 0;
    virtual void set_status_device(uint32_t user_id, int32_t value) = 0;
    virtual int32_t get_status_client(uint32_t user_id) = 0;
    virtual void set_status_client(uint32_t user_id, int32_t value) = 0;
    virtual bool is_show_all_online() = 0;
    virtual void remove_user(uint32_t user_id) = 0;
    virtual void clear() = 0;
    virtual void set_all_status(int32_t value) = 0;
    virtual bool has_user(uint32_t user_id) = 0;
    virtual iuser_status_info** create_default_status_info(iuser_status_info** out) = 0;

    // The signed-in user's presence to restore after a reconnection.
    int32_t presence_to_restore = presence_online;
};

// The window settings and the signed-in user's personal settings, as public fields that callers
// read and write under the manager's lock (interface_base::lock) and then persist. Texts are
// string objects the record owns behind pointers that never change.
class icfg_mgr : public kx::interface_base {
public:
    // The window group from the system settings database.
    virtual bool load_window_settings() = 0;
    // Builds the user's folders and reads the personal group from the user database.
    virtual bool load_user_settings(const wchar_t* account) = 0;
    // Writes the values the selector names: bits 256, 2048, 4096, then one of 25, 26, 44, 46 to 50;
    // true only when the whole selector is one of those numbers.
    virtual bool save_user_settings(uint32_t selector) = 0;
    virtual bool save_all() = 0;

    int32_t idle_locked = 0;
    int32_t window_always_top = 0;
    int32_t menu_show = 0;
    int32_t mf_top = 0;
    int32_t mf_bottom = 0;
    int32_t mf_left = 0;
    int32_t mf_right = 0;
    int32_t is_maximize = 0;
    int32_t buddy_list_ver = 0;
    int32_t nologin_url_cfg_ver = 0;
    int32_t url_cfg_ver = 0;
    int32_t answer_type = 0;
    int32_t account_type = 0;
    int32_t login_state = 0;
    int32_t login_auto_start = 0;
    int32_t login_auto_internet = 0;
    int32_t login_display_oa = 0;
    int32_t login_display_main = 0;
    int32_t login_auto_minsize = 0;
    int32_t state_unctrl_cancle_leave = 0;
    int32_t state_time = 0;
    int32_t state_delay = 0;
    int32_t lock_by_unctrl = 0;
    int32_t lock_time = 0;
    int32_t state_unanswer_change_leave = 0;
    int32_t state_display_busy = 0;
    int32_t push_msg_by_unctrl = 0;
    int32_t add_stranger_to_address_list = 0;
    int32_t double_click = 0;
    int32_t pro_language = 0;
    int32_t main_stop_desktop = 0;
    int32_t main_always_top = 0;
    int32_t main_min_hide = 0;
    int32_t close_main = 0;
    int32_t mem_close_main = 0;
    int32_t weather_display = 0;
    int32_t appbox_display = 0;
    int32_t audio_agc = 0;
    int32_t audio_answer_mode = 0;
    int32_t smstip_unanswer = 0;
    int32_t smstip_transmission = 0;
    int32_t cellphone_num_index = 0;
    int32_t update_type = 0;
    int32_t security_level = 0;
    int32_t auto_save_talk_record = 0;
    int32_t msg_encrypt = 0;
    int32_t allow_shake = 0;
    int32_t open_chat_dlg = 0;
    int32_t pop_busi_notice = 0;
    int32_t send_msg_accelerator = 1;
    int32_t capture_hide_chat_window = 0;
    int32_t recv_file_all = 0;
    int32_t recv_file_colleauge = 0;
    int32_t recv_file_friend = 0;
    int32_t add_friend_mode = 0;
    int32_t auto_reply = 0;
    int32_t auto_reply_item = 0;
    int32_t quick_reply_item = 0;
    int32_t show_my_city_and_weather = 0;
    int32_t recv_enterprise_when = 0;
    int32_t pemo_ecx_port = 0;
    int32_t mail_account_type = 0;
    int32_t mail_notice = 0;
    int32_t trsnsfered_all = 0;
    int32_t trsnsfered_engaged = 0;
    int32_t trsnsfered_off = 0;
    int32_t trsnsfered_unanswer = 0;
    int32_t trsnsfered_second = 0;
    int32_t pemo_default_record = 0;
    int32_t pemo_demand_record = 0;
    int32_t connecting = 0;
    int32_t called = 0;
    int32_t call = 0;
    int32_t busy = 0;
    int32_t new_message = 0;
    int32_t friend_new_online = 0;
    int32_t hold_call = 0;
    int32_t online_notify = 0;
    int32_t video_callin = 0;
    int32_t video_conference_invite = 0;
    int32_t close_chat_wnd = 0;
    double imap_day = 0;
    int32_t mul_language = 0;
    int32_t close_msg_sound = 0;
    int32_t unread_msg_remind = 0;
    int32_t close_msg_alarm = 0;
    int64_t last_immsg_time = 0;
    int64_t last_offline_time = 0;
    int32_t first_revoke_msg = 1;
    int32_t default_ent = 0;
    // A conversation opens with its latest stored messages (1) or with its unread ones alone (0).
    int32_t open_chat_show_history = 1;
    kx::istr* cellphone_num_list = &texts_[0];
    kx::istr* msg_pwd = &texts_[1];
    kx::istr* file_trans_path = &texts_[2];
    kx::istr* pemo_ecx_ip = &texts_[3];
    kx::istr* pemo_extension = &texts_[4];
    kx::istr* pemo_extension_pwd = &texts_[5];
    kx::istr* pstn_out_num1 = &texts_[6];
    kx::istr* pstn_out_num2 = &texts_[7];
    kx::istr* gsm_out_num = &texts_[8];
    kx::istr* pemo_out_num = &texts_[9];
    kx::istr* sms_recv_num = &texts_[10];
    kx::istr* transmission_recv_num = &texts_[11];
    kx::istr* pemo_bind_num = &texts_[12];
    kx::istr* pop_service = &texts_[13];
    kx::istr* smtp_service = &texts_[14];
    kx::istr* mail_account = &texts_[15];
    kx::istr* mail_password = &texts_[16];
    kx::istr* trsnsfered_num1 = &texts_[17];
    kx::istr* trsnsfered_num2 = &texts_[18];
    kx::istr* trsnsfered_num3 = &texts_[19];
    kx::istr* auto_answering = &texts_[20];
    kx::istr* connecting_sound = &texts_[21];
    kx::istr* called_sound = &texts_[22];
    kx::istr* call_sound = &texts_[23];
    kx::istr* busy_sound = &texts_[24];
    kx::istr* new_message_sound = &texts_[25];
    kx::istr* friend_new_online_sound = &texts_[26];
    kx::istr* hold_call_sound = &texts_[27];
    kx::istr* video_callin_sound = &texts_[28];
    kx::istr* video_conference_invite_sound = &texts_[29];
    kx::istr* tele_bind_phone = &texts_[30];
    kx::istr* video_image_path = &texts_[31];

private:
    kx::str_impl texts_[32];
};

// The deployment's feature switches and limits, read once at start-up from the UI settings
// database (the record qel::data::ui_config fills); read without a lock afterwards.
class icfg_read_mgr : public ui_settings_record {
public:
    virtual bool read_ui_cfg() = 0;
};

// Server addresses and service URLs: INI-style sections of key/value texts, from web_srv.ini
// at start-up and from url_config.dat on load. Every operation holds the manager's settings lock.
class iweb_srv_ini_op : public kx::interface_base {
public:
    virtual void clear() = 0;
    // Replaces url_config.dat through a temporary file; false when it cannot be written.
    virtual bool save() = 0;
    // Reads url_config.dat in place of every section held; false (settings unchanged) when the
    // file is missing, unreadable or above 100 MiB.
    virtual bool load() = 0;
    virtual void set_ent_id(int32_t ent_id) = 0;
    virtual int32_t get_master_ent_id() = 0;
    virtual void get_sid(kx::istr* out) = 0;
    virtual void get_token(kx::istr* out) = 0;
    // `out` receives the value, else `fallback`; true when the key was present.
    virtual bool get_string(const wchar_t* section, const wchar_t* key, const wchar_t* fallback,
                            kx::istr* out) = 0;
    virtual bool get_int(const wchar_t* section, const wchar_t* key, int32_t fallback, int32_t* out) = 0;
    // Stores in *out a new text object (owned by the caller) holding `url` with its macros
    // "#TOKEN", "#SID", "#UID" and "#CLIENTINFO" replaced.
    virtual bool get_url_config(const wchar_t* url, kx::istr** out) = 0;
    // The key in the section of the enterprise id, then of the product id, then "DEFAULT";
    // `out` receives `fallback` when none holds it (result false).
    virtual bool get_url(const wchar_t* key, const wchar_t* fallback, kx::istr* out) = 0;
    virtual bool get_url_int(const wchar_t* key, int32_t fallback, int32_t* out) = 0;
    virtual void set_string(const wchar_t* section, const wchar_t* key, const wchar_t* value) = 0;
    virtual void set_int(const wchar_t* section, const wchar_t* key, int32_t value) = 0;
};

// Shared helpers and small shared state of the global data. Versions are compared as four
// numbers read with "%hu.%hu.%hu.%hu" (unreadable parts count as 0), the first difference deciding;
// the local version is "ver" of section "VersionInfo" in the program folder's Version.ini. Every
// `kx::istr**` out receives a new string object (one reference, the caller's).
// The characters of the buffers the face-file look-ups fill (terminator included).
inline constexpr std::size_t kFacePathCapacity = 512;

class icommon_data_mgr : public kx::interface_base {
public:
    using OpenJssdkResult = parlo::service::result::OpenJssdkResult;

    // The local face picture of a user (`kind` is the user's sex) into a buffer of 512
    // characters: the face file when it is a readable picture, else a default picture; a missing
    // face file is asked for with EVT_DOWNLOAD_FACE.
    virtual void get_user_face_file(const wchar_t* id, const wchar_t* url, int32_t kind, wchar_t* out) = 0;
    virtual void get_user_face_path(const wchar_t* id, const wchar_t* url, int32_t kind, kx::istr** out) = 0;
    virtual void get_group_face_file(int32_t tribe_id, const wchar_t* url, wchar_t* out) = 0;
    // "#TOKEN", "#SID", "#UID" and "#CLIENTINFO" replaced where they follow the first character.
    virtual void replace_url_macros(const wchar_t* url, kx::istr** out) = 0;
    // "#ID" and "#GID" replaced by `id`; out untouched when either text is missing.
    virtual void replace_url_ids(const wchar_t* url, const wchar_t* id, kx::istr** out) = 0;
    virtual void append_token(const wchar_t* url, kx::istr** out) = 0;
    virtual void append_sid(const wchar_t* url, kx::istr** out) = 0;
    virtual void format_url(const wchar_t* url, const wchar_t* name, const wchar_t* value,
                            kx::istr** out) = 0;
    // Items separated by ","; empty items count except a last one.
    virtual void split_list(const wchar_t* text, kx::ivec_str** out) = 0;
    // The minimum version the service accepts (empty at start: no minimum).
    virtual void set_min_version(const wchar_t* version) = 0;
    // The latest version the service offers ("0" at start).
    virtual void set_latest_version(const wchar_t* version) = 0;
    virtual std::wstring get_min_version() = 0;
    virtual std::wstring get_latest_version() = 0;
    // Local version below the latest version.
    virtual bool has_newer_version() = 0;
    // Local version below the minimum version: the service demands an update.
    virtual bool needs_forced_update() = 0;
    // True without a target or for a target not below the latest version.
    virtual bool can_update_new_ver(const wchar_t* target) = 0;
    virtual std::wstring get_local_version() = 0;
    // 1 local below the minimum, else 2 local below the latest, else 0.
    virtual int32_t get_update_state() = 0;
    virtual void set_update_content(const wchar_t* version, const wchar_t* content) = 0;
    virtual std::wstring get_update_content(const wchar_t* version) = 0;

    // The UI configuration record's switches and limits.
    virtual int32_t get_customized_type() = 0;
    virtual bool show_app() = 0;
    virtual bool is_tel_meeting_enabled() = 0;
    virtual bool is_video_meeting_enabled() = 0;
    virtual bool show_photo() = 0;
    virtual bool show_todo() = 0;
    virtual bool show_vote() = 0;
    virtual bool can_create_tribe() = 0;
    virtual int32_t get_tribe_member_max() = 0;
    virtual int32_t get_tribe_member_max_2() = 0;
    virtual int32_t get_conference_member_max() = 0;
    virtual bool show_share_space() = 0;
    virtual bool show_headship() = 0;
    virtual bool check_send_offline_file() = 0;
    virtual int32_t get_nic_net_detect_sec() = 0;
    virtual int32_t get_new_tribe_member_count() = 0;
    // The first cached group of `kind` whose members are exactly `users` and the signed-in user.
    virtual bool find_tribe_by_members(int32_t kind, int32_t unused, kx::istr2str_map* users,
                                       int32_t* tribe_id) = 0;
    virtual bool check_password_format(const wchar_t* password, kx::istr** message) = 0;
    virtual bool is_mobile_number(const wchar_t* text, kx::istr** out) = 0;
    virtual bool is_phone_number(const wchar_t* text, kx::istr** out) = 0;
    virtual bool is_email(const wchar_t* text, kx::istr** out) = 0;
    virtual int32_t get_single_sync_max_count() = 0;
    virtual int32_t get_tribe_sync_max_count() = 0;
    virtual bool allow_create_ent() = 0;
    virtual bool allow_join_ent() = 0;
    virtual int32_t get_add_ent_op_type() = 0;
    virtual int32_t get_busi_notice_center_top() = 0;
    virtual bool is_create_ent_page_native() = 0;
    virtual bool is_join_ent_page_native() = 0;
    virtual bool is_create_ent_page_native_2() = 0;
    // "[uid=NNNNNNNN]" markers replaced by names (kind 0 one-to-one, 3 a group of id `session`).
    virtual bool ConvertLastMsgUid(int32_t kind, const wchar_t* session, const wchar_t* text,
                                   kx::istr** out) = 0;
    virtual int32_t get_business_tribe_member_limit() = 0;
    // Renders the mustache `format` with the JSON `data`; `plain` receives the XML's texts.
    virtual bool ReplaceEventTemplate(const wchar_t* data, const wchar_t* format, kx::istr** rendered,
                                      kx::istr** plain) = 0;
    // Page-bridge authorities by token: 0 valid, 1 unknown token or function, 2 expired.
    virtual void add_jssdk_token(std::shared_ptr<OpenJssdkResult> result) = 0;
    virtual void erase_jssdk_token(const wchar_t* token) = 0;
    virtual int32_t CheckJssdkToken(const wchar_t* token, const wchar_t* function) = 0;
    // Values callers keep here.
    virtual void set_narrow_a(const char* text) = 0;
    virtual void set_int_a(int32_t value) = 0;
    virtual void set_narrow_b(const char* text) = 0;
    virtual void set_narrow_c(const char* text) = 0;
    virtual std::string get_narrow_a() = 0;
    virtual int32_t get_int_a() = 0;
    virtual std::string get_narrow_b() = 0;
    virtual std::string get_narrow_c() = 0;
};
// The signed-in user's friends: user id to nickname. The full records live in the user list.
class ibuddy_mgr : public kx::interface_base {
public:
    virtual uint32_t get_friend_count() = 0;
    virtual void reserved12() = 0;
    virtual void reserved13() = 0;
    virtual void clear_buddy_list() = 0;
    // Id 0 or a null record: false. Otherwise stores the nickname and hands the record to the
    // user list (update_user with overwrite).
    virtual bool AddFriend(uint32_t user_id, iuser_info* record) = 0;
    virtual void RemoveFriend(uint32_t user_id) = 0;
    // Like AddFriend, but the user list takes the record through put_user.
    virtual void UpdateFriend(uint32_t user_id, iuser_info* record) = 0;
    // A friend's record copied from the user list (may ask for it when not cached).
    virtual bool FindFriend(uint32_t user_id, iuser_info** out) = 0;
    // Whether the id is a friend; never asks the user list.
    virtual bool FindFriend(uint32_t user_id) = 0;
    virtual bool GetNickname(uint32_t user_id, kx::istr** out) = 0;
    virtual bool UpdateByname(uint32_t user_id, const wchar_t* byname) = 0;
    // The live map, no reference; walk it under the manager's lock.
    virtual kx::iint2str_map* get_map() = 0;
};

// A friend group described by name and three integers (object id 2006).
class ibuddy_group_info : public kx::interface_base {
public:
    virtual bool clone(ibuddy_group_info** out) = 0;
    virtual bool copy_from(ibuddy_group_info* other) = 0;
    virtual void reset() = 0;
    virtual bool same_name(ibuddy_group_info* other) = 0;
    virtual void reset_counts() = 0;

    kx::istr* group_name = &name_;
    int32_t group_value = 0;
    int32_t group_count1 = 0;
    int32_t group_count2 = 0;

private:
    kx::str_impl name_;
};

// The friend groups by name: each with an id and its ordered member ids (texts).
class ibuddy_group_mgr : public kx::interface_base {
public:
    virtual void load() = 0;
    // Replaces the buddy and buddy_group rows in one transaction; a failed write keeps the old rows.
    virtual void save() = 0;
    virtual void clear() = 0;
    virtual bool add_group(const wchar_t* name, int32_t group_id, kx::ivec_str* members) = 0;
    virtual int32_t get_group_id(const wchar_t* name) = 0;
    virtual bool get_group_name(int32_t group_id, kx::istr** out) = 0;
    virtual bool remove_group(const wchar_t* name) = 0;
    // With `sort`, the group named like language string 0 comes first.
    virtual bool get_groups(kx::ivec_str** out, bool sort) = 0;
    virtual bool has_group(const wchar_t* name) = 0;
    virtual bool update_group(const wchar_t* name, kx::ivec_str* members) = 0;
    virtual bool get_group_members(kx::ivec_str** out, const wchar_t* name) = 0;
    virtual bool add_member(const wchar_t* name, const wchar_t* member) = 0;
    virtual bool remove_member(const wchar_t* name, const wchar_t* member) = 0;
    virtual bool has_member(const wchar_t* name, const wchar_t* member) = 0;
    virtual uint32_t get_group_member_count(const wchar_t* name) = 0;
};

// A message record held per conversation (object id 2009); the extra fields are carried, never
// read here.
class icache_msg_info : public kx::interface_base {
public:
    virtual bool clone(icache_msg_info** out) = 0;
    virtual bool copy_from(icache_msg_info* other) = 0;

    int32_t session_type = 0;
    int32_t msg_kind = 0;
    int32_t extra_int1 = 1;
    int32_t extra_int2 = 0;
    int32_t extra_int3 = 0;
    int32_t extra_int4 = 1;
    int32_t extra_int5 = 0;
    int32_t extra_int6 = 0;
    kx::istr* match_text = &texts_[0];
    kx::istr* extra_text1 = &texts_[1];
    kx::istr* session_id = &texts_[2];
    kx::istr* extra_text2 = &texts_[3];

private:
    kx::str_impl texts_[4];
};

// Message records per (session id, session type), in memory only. Containers handed out are new
// ivec_dll objects owned by the caller, holding copies.
class icache_msg_mgr : public kx::interface_base {
public:
    virtual bool take_msgs_by_type(int32_t session_type, kx::ivec_dll** out) = 0;
    virtual bool take_msgs_of_session(const wchar_t* session_id, int32_t session_type,
                                      kx::ivec_dll** out) = 0;
    virtual bool add_msg(const wchar_t* session_id, int32_t session_type, icache_msg_info* record) = 0;
    virtual int32_t count_by_type(int32_t session_type) = 0;
    virtual int32_t count_all() = 0;
    virtual bool has_msg(icache_msg_info* record) = 0;
    virtual bool peek_msg(icache_msg_info** out) = 0;
    virtual bool take_msg(const wchar_t* session_id, int32_t session_type, int32_t kind,
                          icache_msg_info** out) = 0;
    virtual bool remove_msg(const wchar_t* session_id, int32_t session_type, const wchar_t* text,
                            int32_t kind) = 0;
};
// One member of a group chat (a tribe); made new for every request by "itribe_member_info".
class itribe_member_info : public kx::interface_base {
public:
    virtual bool clone(itribe_member_info** out) = 0;
    virtual bool copy_from(itribe_member_info* other) = 0;

    kx::istr* nick_name = &texts_[0];
    uint32_t user_id = 0;
    kx::istr* member_alias = &texts_[1];
    int32_t member_identity = 0;  // the member's role as the server gives it
    int32_t forbid_talk = 0;
    int32_t forbid_type = -1;  // the talk-status type as the service last reported it

private:
    kx::str_impl texts_[2];
};

struct qel_param_name_itribe_member_info_list_t {
    static constexpr const wchar_t* text = L"itribe_member_info_list";
};
// A group's members by user id; the owning record holds one reference on each member record.
using itribe_member_info_list = kx::istd_map<qel_param_name_itribe_member_info_list_t, uint32_t,
                                             itribe_member_info*, uint32_t, itribe_member_info*>;

// One group chat with its members (made new for every request by "itribe_info"). Fields are
// written directly by the modules in this order; texts are string objects the record owns.
class itribe_info : public kx::interface_base {
public:
    virtual bool clone(itribe_info** out) = 0;
    // Copies every field; the members become copies of the source's.
    virtual bool copy_from(itribe_info* other) = 0;
    virtual bool get_member_info(uint32_t user_id, itribe_member_info** out) = 0;
    virtual bool has_member(uint32_t user_id) = 0;
    // A given user record goes to the user list first; a null member record is refused.
    virtual bool add_member_info(uint32_t user_id, itribe_member_info* member, iuser_info* user,
                                 bool replace) = 0;
    // Stores the member record itself, taking over the caller's reference.
    virtual bool set_member(uint32_t user_id, itribe_member_info* member) = 0;
    virtual bool swap_members(itribe_member_info_list* other) = 0;
    virtual bool remove_member(uint32_t user_id) = 0;
    virtual bool clear_members() = 0;
    virtual int32_t get_member_count() = 0;
    // The alias, else the nick name, else the user list's nickname, else the id in decimal.
    virtual std::wstring GetTribeMemberName(uint32_t member_id, bool fetch) = 0;
    virtual bool is_in_list_a(uint32_t id) = 0;
    virtual bool is_in_list_b(uint32_t id) = 0;
    virtual void set_full_flag(uint8_t flag) = 0;
    virtual uint8_t get_full_flag() = 0;
    virtual bool get_member_role(uint32_t user_id, int32_t* out) = 0;
    // The stored member record itself, no reference; null for a non-member.
    virtual itribe_member_info* find_member(uint32_t user_id) = 0;

    int32_t extra_1 = 0;
    uint8_t card_loaded = 0;       // filled from the server's group record
    uint8_t members_complete = 0;  // the member list is complete
    itribe_member_info_list* members = nullptr;
    int32_t extra_2 = 0;
    std::list<uint32_t> black_list;  // is_in_list_a
    std::list<uint32_t> white_list;  // is_in_list_b
    uint32_t tribe_id = UINT32_MAX;
    kx::istr* tribe_name = &texts_[0];
    uint32_t owner_id = UINT32_MAX;
    kx::istr* tribe_avatar = &texts_[1];
    kx::istr* tribe_synopsis = &texts_[2];
    kx::istr* tribe_bulletin = &texts_[3];
    int32_t identity_verification = -1;
    int32_t open_invitation = -1;
    int32_t show_record = -1;
    int32_t tribe_attribute = -1;
    int32_t tribe_type = -1;  // 0 and 1 ordinary, 2 a whole enterprise, 3 a department
    int32_t tribe_size = 0;
    int32_t tribe_state = 0;
    uint32_t enter_id = 0;
    kx::istr* dept_id = &texts_[4];
    int32_t member_invitation_flag = -1;
    int32_t all_forbid_talk = 0;
    int32_t tribe_reminder = 1;
    int32_t reminder_strategy = 1;
    int32_t join_notify_state = 1;
    int32_t leave_notify_state = 0;
    kx::istr* extra_text = &texts_[5];
    int32_t member_count = 0;
    int32_t update_count = 0;
    int32_t extra_5 = 0;
    int32_t extra_6 = 0;
    int32_t extra_7 = 0;
    int32_t extra_8 = 0;
    int32_t extra_9 = 0;
    int32_t extra_10 = 0;

private:
    kx::str_impl texts_[6];
};

struct qel_param_name_itribe_map_t {
    static constexpr const wchar_t* text = L"itribe_map";
};
struct qel_param_name_itribe_vec_t {
    static constexpr const wchar_t* text = L"itribe_vec";
};
// The cached groups by group id; the map holds one reference on each record.
using itribe_map = kx::istd_map<qel_param_name_itribe_map_t, uint32_t, itribe_info*, uint32_t, itribe_info*>;
// Cached group record pointers handed out without references.
using itribe_vec = kx::istd_container<qel_param_name_itribe_vec_t, std::vector<itribe_info*>, itribe_info*>;

// The signed-in user's groups in memory ("itribe_mgr"). Record pointers handed out without a
// reference stay valid while the group stays cached: keep the manager's lock meanwhile. Copies
// and containers handed out belong to the caller.
class itribe_mgr : public kx::interface_base {
public:
    virtual void clear() = 0;
    virtual int32_t get_tribe_count() = 0;
    virtual uint32_t find_tribe_id_by_dept(uint32_t ent_id, const wchar_t* dept_id) = 0;
    virtual bool has_tribe(uint32_t tribe_id) = 0;
    virtual bool is_tribe_loaded(uint32_t tribe_id) = 0;
    virtual itribe_info* find_tribe(uint32_t tribe_id) = 0;
    virtual bool get_tribe_copy(uint32_t tribe_id, itribe_info** out) = 0;
    virtual bool get_tribe_name(uint32_t tribe_id, kx::istr** out) = 0;
    // Stores a copy; the caller keeps its record.
    virtual bool update_tribe(itribe_info* record, bool replace) = 0;
    // Stores the record itself when it is stored, taking over the caller's reference.
    virtual bool add_tribe(itribe_info* record, bool replace) = 0;
    virtual void remove_tribe(uint32_t tribe_id) = 0;
    virtual void clear_tribe_members(uint32_t tribe_id) = 0;
    virtual bool has_tribe_member(uint32_t tribe_id, uint32_t user_id) = 0;
    virtual bool get_tribe_member_info(uint32_t tribe_id, uint32_t user_id, itribe_member_info** out) = 0;
    // The container is made only when a group is found: null when the result is false.
    virtual bool get_tribes_of_member(uint32_t user_id, kx::ivec_uint32** out) = 0;
    virtual bool get_tribe_ids(kx::ivec_uint32** out) = 0;
    // Ordinary groups (kind 0) first, then the others; no copies, no references.
    virtual bool get_tribe_ptrs(itribe_vec** out) = 0;
    // The cached groups in the order they arrived, each once.
    virtual bool get_tribe_list(kx::ilist_uint32** out) = 0;
    virtual bool get_member_role(uint32_t tribe_id, uint32_t user_id, int32_t* out) = 0;
    virtual bool set_member_role(uint32_t tribe_id, uint32_t user_id, int32_t role) = 0;
    virtual bool set_member_alias(uint32_t tribe_id, uint32_t user_id, const wchar_t* alias) = 0;
    virtual bool set_member_nickname(uint32_t tribe_id, uint32_t user_id, const wchar_t* nick_name) = 0;
    virtual void inc_tribe_counter(uint32_t tribe_id) = 0;
    virtual bool get_tribe_member_ids(uint32_t tribe_id, kx::ivec_uint32** out) = 0;
    virtual void set_list_state(int32_t value) = 0;
    virtual int32_t get_list_state() = 0;
    virtual void set_state(int32_t value) = 0;
    virtual int32_t get_state() = 0;
    virtual void clear_all_members() = 0;
    virtual void destroy() = 0;
    virtual bool find_tribe_id_of_kind2(uint32_t ent_id, uint32_t* out) = 0;
    virtual bool find_tribe_id_of_kind3_by_dept(uint32_t ent_id, const wchar_t* dept_id, uint32_t* out) = 0;
    virtual int32_t get_tribe_type(uint32_t tribe_id) = 0;
    virtual std::wstring get_member_display_name(uint32_t tribe_id, uint32_t user_id, bool fetch) = 0;
    virtual bool get_member_name(uint32_t tribe_id, uint32_t user_id, kx::istr** out) = 0;
    // Copies of the enterprise and department groups, the ordinary groups the signed-in user
    // created and those of other creators, in group-name order.
    virtual bool get_org_tribes(kx::ivec_dll** out) = 0;
    virtual bool get_created_tribes(kx::ivec_dll** out) = 0;
    virtual bool get_joined_tribes(kx::ivec_dll** out) = 0;
    virtual bool remove_tribe_member(uint32_t tribe_id, uint32_t user_id) = 0;
    // Both true for an uncached group.
    virtual bool is_in_tribe_list_a(uint32_t tribe_id, uint32_t value) = 0;
    virtual bool is_in_tribe_list_b(uint32_t tribe_id, uint32_t value) = 0;
    virtual int32_t get_tribe_list_a_size(uint32_t tribe_id) = 0;
    virtual int32_t get_tribe_list_b_size(uint32_t tribe_id) = 0;
    virtual itribe_map* get_map() = 0;
    virtual bool is_ordinary_tribe(uint32_t tribe_id) = 0;
    // A reference on a read-only copy of the cached group that every caller shares: the same
    // record while the cached group holds the same values, a new one once it changed (holders of
    // the old one keep theirs as it was). Never write to it (clone it to change a copy); iterate
    // its members under their map's lock. False for an uncached group.
    virtual bool get_tribe_shared(uint32_t tribe_id, itribe_info** out) = 0;
};

// What the user list and the directory know of one user (object id 2008), made per call.
class iperson_info : public kx::interface_base {
public:
    virtual bool clone(iperson_info** out) = 0;
    // False for null; copies every field and appends the other's list entries to this one's.
    virtual bool copy_from(iperson_info* other) = 0;

    kx::istr* user_id = &texts_[0];
    kx::istr* nickname = &texts_[1];
    kx::istr* show_name = &texts_[2];
    kx::istr* byname = &texts_[3];
    kx::istr* face_url = &texts_[4];
    kx::istr* extra_text_1 = &texts_[5];
    kx::istr* extra_text_2 = &texts_[6];
    kx::istr* extra_text_3 = &texts_[7];
    kx::istr* extra_text_4 = &texts_[8];
    kx::istr* extra_text_5 = &texts_[9];
    kx::istr* extra_text_6 = &texts_[10];
    kx::istr* signature = &texts_[11];
    kx::istr* user_text_1 = &texts_[12];
    kx::istr* user_text_2 = &texts_[13];
    kx::istr* birthday = &texts_[14];
    kx::ivec_str* mobiles = &lists_[0];
    kx::ivec_str* phones = &lists_[1];
    kx::ivec_str* emails = &lists_[2];
    int32_t extra_value = 0;
    int32_t sex = 0;
    int32_t info_version = 0;
    int32_t buddy_list_version = 0;
    int32_t extra_value_2 = 0;
    int32_t extra_value_3 = 0;
    uint8_t is_employee = 0;
    int32_t auth = 1;
    int32_t province_id = -1;
    int32_t city_id = -1;
    int64_t info_update_time = 0;

private:
    kx::str_impl texts_[15];
    kx::ivec_str_impl lists_[3];
};

// Person records merged from the user list and the directory ("iperson_mgr"); ids are decimal texts.
class iperson_mgr : public kx::interface_base {
public:
    virtual bool get_my_person(iperson_info** out) = 0;
    // True with a new record (only user_id set when nothing knows the user) for any non-empty id.
    virtual bool find_person(const wchar_t* user_id, iperson_info** out) = 0;
    virtual bool reserved_a() = 0;
    virtual bool reserved_b() = 0;
    virtual void reserved_c() = 0;
    // A new record for any non-empty id; true when the user list or an enterprise knew the user.
    virtual bool get_person_info(const wchar_t* user_id, iperson_info** out) = 0;
    // Asks the user list to fetch the records of a group's or a department's members.
    virtual bool fetch_tribe_member_users(const wchar_t* tribe_id, bool flag) = 0;
    virtual bool fetch_depart_member_users(int32_t ent_id, const wchar_t* dep_id, bool flag) = 0;
    virtual bool refresh_person(const wchar_t* user_id, intptr_t unused) = 0;
};

// The users marked for online notification, id to nickname ("ionline_notify_mgr"), kept in the
// user database's online_notify table by load and save.
class ionline_notify_mgr : public kx::interface_base {
public:
    virtual bool load() = 0;
    virtual bool save() = 0;
    // False for an empty id or one already listed (its nickname stays).
    virtual bool add_user(const wchar_t* user_id, const wchar_t* nickname, intptr_t unused) = 0;
    virtual void remove_user(const wchar_t* user_id) = 0;
    virtual bool clear() = 0;
    virtual bool remove_users(kx::ivec_str* user_ids) = 0;
    virtual bool has_user(const wchar_t* user_id) = 0;
    // The live map, no reference; walk it under the manager's lock.
    virtual kx::istr2str_map* get_map() = 0;
};

// URL texts per enterprise id; the first value stored for a key stays.
class ient_url_config_mgr : public kx::interface_base {
public:
    virtual void set_url(uint32_t ent_id, const wchar_t* key, const wchar_t* value) = 0;
    // The stored text (valid while the manager lives) or null; keys are case-sensitive.
    virtual const wchar_t* get_url(uint32_t ent_id, const wchar_t* key) = 0;
};
// The older business-notice centre: notices, their child items and one icon per message type,
// stored through recstore's "ibusi_notice_center" with caches of what was saved since start-up
// and an unread count per type. A time is a signed 64-bit value passed as its low and high
// halves. Containers handed out belong to the caller with every record in them. A stand-in
// that keeps nothing answers false, 0 and nothing handed out.
class ibusi_notice_center_mgr : public kx::interface_base {
public:
    virtual bool SaveMsgTypeIcon(data::ibusi_notice_msgtype_info*) { return false; }
    virtual bool SaveChildNotice(data::ibusi_notice_child_info*) { return false; }
    virtual bool SaveNotice(data::ibusi_notice_info*) { return false; }
    virtual bool GetMsgTypeIcon(const wchar_t*, data::ibusi_notice_msgtype_info**) { return false; }
    virtual bool HasMsgTypeIcon(const wchar_t*) { return false; }
    virtual bool HasPublishedNotice(const wchar_t*) { return false; }
    virtual bool GetLatestNotices(kx::ivec_dll**) { return false; }
    virtual bool FindNotice(const wchar_t*, const wchar_t*, data::ibusi_notice_info**) { return false; }
    virtual bool GetNotices(const wchar_t*, int32_t, kx::ivec_dll**) { return false; }
    virtual bool GetNoticesBefore(const wchar_t*, uint32_t, uint32_t, int32_t, kx::ivec_dll**) {
        return false;
    }
    virtual bool GetChildNotices(const wchar_t*, kx::ivec_dll**) { return false; }
    virtual int32_t GetUnreadCount(const wchar_t*) { return 0; }
    virtual bool SetRead(const wchar_t*, const wchar_t*, int32_t) { return false; }
    virtual bool GetNoticePage(const wchar_t*, int32_t, kx::ivec_dll**) { return false; }
    virtual bool GetNoticePageBefore(const wchar_t*, uint32_t, uint32_t, int32_t, kx::ivec_dll**) {
        return false;
    }
    virtual bool SetTypeRead(const wchar_t*, int32_t) { return false; }
    virtual bool SetBusiRead(const wchar_t*, const wchar_t*, int32_t) { return false; }
    virtual int32_t CountUnreadByBusi(const wchar_t*, const wchar_t*) { return 0; }
    virtual int32_t GetTotalUnread() { return 0; }
};

// Language strings by id (0 to 16); the texts stay empty until a language file format exists.
class iglobal_res_string_mgr : public kx::interface_base {
public:
    virtual bool load(const wchar_t* language) = 0;
    // Empty for an id outside the table.
    virtual const wchar_t* get_string(int32_t id) = 0;
};

struct qel_param_name_irecent_chat_info_list_t {
    static constexpr const wchar_t* text = L"irecent_chat_info_list";
};
// The recent chats, front = most recently updated; it holds no references of its own.
using irecent_chat_info_list =
    kx::istd_container<qel_param_name_irecent_chat_info_list_t, std::list<data::irecent_chat_info*>,
                       data::irecent_chat_info*>;

// The recent-conversation list, newest first, written through to the local store's table. An
// entry is keyed by (id, msg_type, sub_type).
class irecent_chat_mgr : public kx::interface_base {
public:
    virtual void load(int32_t limit) = 0;
    virtual void remove_session(const wchar_t* id, int32_t msg_type, int32_t sub_type) = 0;
    virtual void clear() = 0;
    virtual void update_session(const wchar_t* id, const wchar_t* sender_id, const wchar_t* last_msg,
                                int32_t msg_type, int32_t sub_type, int64_t time, int32_t unread_count,
                                int32_t is_top, int32_t is_need_parse) = 0;
    virtual void touch_session(const wchar_t* id, int32_t msg_type, int32_t sub_type, int64_t time,
                               int32_t unread_count) = 0;
    virtual void ClearUnreadCount(const wchar_t* id, int32_t msg_type, int32_t sub_type) = 0;
    virtual int32_t get_load_limit() = 0;
    virtual int32_t get_session_count() = 0;
    virtual int64_t get_session_time(const wchar_t* id, int32_t msg_type, int32_t sub_type) = 0;
    virtual bool has_type3_entry() = 0;
    virtual bool has_type1_entry() = 0;
    // The live list of qel::data::irecent_chat_info records, without a reference; walk it under
    // the manager's lock.
    virtual irecent_chat_info_list* get_list() = 0;
    virtual bool get_session_copy(const wchar_t* id, int32_t msg_type, int32_t sub_type,
                                  data::irecent_chat_info** out) = 0;
    virtual void stick_session(int32_t a, int32_t b) = 0;
    virtual void unstick_session(int32_t a, int32_t b) = 0;
    virtual bool is_session_sticked(int32_t a, int32_t b) = 0;
};

// Up to which message time each conversation is synchronised, in memory and in the local
// store's table sync_msg.
class isync_msg_mgr : public kx::interface_base {
public:
    virtual bool Init() = 0;
    virtual void SetSaveTime(GlbSessionType type, uint32_t session_id, int64_t time) = 0;
    virtual bool SaveToDb(GlbSessionType type, uint32_t session_id) = 0;
    // Note the order: id first, kind second.
    virtual int64_t GetInitTime(uint32_t session_id, GlbSessionType type) = 0;
    virtual int64_t GetMaxTime() = 0;
};

// Root of the global data, in the slot order every module relies on. Manager getters store the
// component's single manager in *out (no reference counted; managers ignore release); record,
// store-object and database-handle getters store a new object with one reference for the
// caller, or null and false when it cannot be made.
class ipemo_op : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::ipemo_op;

    virtual bool create_user_mgr(iuser_mgr** out) = 0;
    virtual bool create_cfg_mgr(icfg_mgr** out) = 0;
    virtual bool create_web_srv_ini_op(iweb_srv_ini_op** out) = 0;
    virtual bool create_user_lst_mgr(iuser_lst_mgr** out) = 0;
    virtual bool create_user_auth_mgr(iuser_auth_mgr** out) = 0;
    virtual bool create_online_notify_mgr(ionline_notify_mgr** out) = 0;
    virtual bool create_global_res_string_mgr(iglobal_res_string_mgr** out) = 0;
    virtual bool create_user_status_mgr(iuser_status_mgr** out) = 0;
    virtual bool create_user_status_info(iuser_status_info** out) = 0;
    virtual bool create_buddy_mgr(ibuddy_mgr** out) = 0;
    virtual bool create_buddy_group_info(ibuddy_group_info** out) = 0;
    virtual bool create_buddy_group_mgr(ibuddy_group_mgr** out) = 0;
    virtual bool create_tribe_member_info(itribe_member_info** out) = 0;
    virtual bool create_tribe_info(itribe_info** out) = 0;
    virtual bool create_tribe_mgr(itribe_mgr** out) = 0;
    virtual bool create_employee_info(iemployee_info** out) = 0;
    virtual bool create_enterprise_info(ienterprise_info** out) = 0;
    virtual bool create_enterprise_mgr(ienterprise_mgr** out) = 0;
    virtual bool create_recent_chat_mgr(irecent_chat_mgr** out) = 0;
    virtual bool create_person_info(iperson_info** out) = 0;
    virtual bool create_person_mgr(iperson_mgr** out) = 0;
    virtual bool create_common_data_mgr(icommon_data_mgr** out) = 0;
    virtual bool create_ent_url_cfg_mgr(ient_url_config_mgr** out) = 0;
    virtual bool create_busi_notice_msgtype_info(data::ibusi_notice_msgtype_info** out) = 0;
    virtual bool create_busi_notice_info(data::ibusi_notice_info** out) = 0;
    virtual bool create_busi_notice_child_info(data::ibusi_notice_child_info** out) = 0;
    virtual bool create_busi_notice_center(ibusi_notice_center_mgr** out) = 0;
    virtual bool create_notice_center(inotice_center_mgr** out) = 0;
    virtual bool create_cache_msg_info(icache_msg_info** out) = 0;
    virtual bool create_cache_msg_mgr(icache_msg_mgr** out) = 0;
    virtual bool get_sys_cfg(::isqlite3_db** out) = 0;
    virtual bool get_sqlite3_db(::isqlite3_db** out) = 0;
    virtual bool create_call_record_info(data::icall_record_info** out) = 0;
    virtual bool create_call_record_op(data::icall_record_op** out) = 0;
    virtual bool create_chat_log_info(data::ichat_log_info** out) = 0;
    virtual bool create_chat_log_op(data::ichat_log_op** out) = 0;
    virtual bool create_chat_img_log_info(data::ichat_img_log_info** out) = 0;
    virtual bool create_chat_img_log_op(data::ichat_img_log_op** out) = 0;
    virtual bool create_cef_downloader_info(data::icef_downloader_info** out) = 0;
    virtual bool create_cef_recstore(data::icef_recstore** out) = 0;
    virtual bool create_user_info(iuser_info** out) = 0;
    virtual bool create_data_user_info(data::iuser_info** out) = 0;
    virtual bool create_user_op(data::iuser_op** out) = 0;
    virtual bool create_clan_info(data::iclan_info** out) = 0;
    virtual bool create_clan_op(data::iclan_op** out) = 0;
    virtual bool create_contact_info_ex(data::icontact_info_ex** out) = 0;
    virtual bool create_contact_op_ex(data::icontact_op_ex** out) = 0;
    virtual bool create_chat_reply_op(data::ichat_reply_op** out) = 0;
    virtual bool create_login_info(data::ilogin_info** out) = 0;
    virtual bool create_login_info_op(data::ilogin_info_op** out) = 0;
    virtual bool create_recent_chat_info(data::irecent_chat_info** out) = 0;
    virtual bool create_recent_chat_op(data::irecent_chat_op** out) = 0;
    virtual bool create_recv_file_info(data::irecv_file_info** out) = 0;
    virtual bool create_recv_file_record_op(data::irecv_file_record_op** out) = 0;
    virtual bool create_version_mgr(data::iversion_mgr** out) = 0;
    virtual bool create_push_msg_info(data::ipush_msg_info** out) = 0;
    virtual bool create_push_msg_op(data::ipush_msg_op** out) = 0;
    virtual bool create_sys_msg_info(data::isys_msg_info** out) = 0;
    virtual bool create_sys_msg_op(data::isys_msg_op** out) = 0;
    virtual bool create_data_enterprise_info(data::idata_enterprise_info** out) = 0;
    virtual bool create_enterprise_op(data::ienterprise_op** out) = 0;
    virtual bool create_sync_msg_info(data::isync_msg_info** out) = 0;
    virtual bool create_sync_msg_op(data::isync_msg_op** out) = 0;
    virtual bool create_sync_msg_mgr(isync_msg_mgr** out) = 0;
    virtual bool create_icfg_read_mgr(icfg_read_mgr** out) = 0;
};

}  // namespace qel::glb
