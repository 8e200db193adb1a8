// Exports besides the module pair: fake_statebank_fail_getter(name) makes that getter answer
// false (null: none fails); fake_statebank_getter_calls() counts the getter calls;
// fake_statebank_journal(sink, context) hands each journal line (fake_journal.h) to the sink and
// fake_statebank_clear_journal() empties it; fake_statebank_set_updates(forced, newer) sets what
// needs_forced_update and has_newer_version answer (both false at start);
// fake_statebank_set_url(key, value) makes the service URL of `key` answer `value` (null: forget);
// fake_statebank_set_user_number(n) makes n the signed-in user's number;
// fake_statebank_know_user(user, known) puts the user in the user list or takes it out;
// fake_statebank_know_user_number(user, number, nickname) puts the user in with a bound mobile
// number and a nickname (the person manager answers for every user the list holds);
// fake_statebank_cache_group(group, state) caches the group with a complete (1) or incomplete
// (0) member list, or forgets it (negative); fake_statebank_last_saved_setting() gives the selector
// of the last save_user_settings (0 before any).
#include <atomic>
#include <cwchar>
#include <map>
#include <mutex>
#include <string>

#include "fake_directory_managers.h"
#include "fake_group_managers.h"
#include "fake_journal.h"
#include "fake_notice_center.h"
#include "interface/dll_object_base.h"
#include "interface/ipemo_op.h"
#include "interface/module_exports.h"
#include "parlo/service/result/account_results.h"

namespace {

using namespace qel::glb;

std::wstring failing_getter;
std::atomic<int> getter_calls{0};
std::atomic<uint32_t> last_saved_setting{0};

// The component's objects live as long as the library and ignore release.
template <class Interface>
class single : public Interface {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"manager"; }
};

class cfg_mgr : public single<icfg_mgr> {
public:
    bool load_window_settings() override { return true; }
    bool load_user_settings(const wchar_t* account) override { return account && *account; }
    bool save_user_settings(uint32_t selector) override {
        last_saved_setting = selector;
        return selector == 48;
    }
    bool save_all() override { return true; }
};

// The signed-in user's record.
class user_record : public single<iuser_info> {
public:
    bool clone(iuser_info**) override { return false; }
    bool copy_from(iuser_info*) override { return false; }
    void reserved_a(intptr_t) override {}
    int32_t reserved_b() override { return 0; }
};

class users : public single<iuser_mgr> {
public:
    users() { user = &own; }
    bool reserved_a() override { return false; }
    bool reserved_b() override { return false; }

private:
    user_record own;
};

users user_mgr;
cfg_mgr settings;

std::mutex urls_lock;
// Service URLs a test set.
std::map<std::wstring, std::wstring> urls;

// "#TOKEN" in a URL becomes the signed-in user's token. Writes, loads and saves are journalled.
class web_srv_ini : public single<iweb_srv_ini_op> {
public:
    void lock() override {
        single::lock();
        ++lock_depth_;
    }
    void unlock() override {
        --lock_depth_;
        single::unlock();
    }
    void clear() override {}
    bool save() override {
        note(L"save()");
        return true;
    }
    bool load() override {
        note(L"load()");
        return true;
    }
    void set_ent_id(int32_t) override {}
    int32_t get_master_ent_id() override { return 0; }
    void get_sid(qel::kx::istr*) override {}
    void get_token(qel::kx::istr*) override {}
    bool get_string(const wchar_t*, const wchar_t*, const wchar_t*, qel::kx::istr*) override { return false; }
    bool get_int(const wchar_t*, const wchar_t*, int32_t, int32_t*) override { return false; }
    bool get_url_int(const wchar_t*, int32_t, int32_t*) override { return false; }
    void set_string(const wchar_t* section, const wchar_t* key, const wchar_t* value) override {
        note(L"set_string(" + text(section) + L"," + text(key) + L"," + text(value) + L")");
    }
    void set_int(const wchar_t*, const wchar_t*, int32_t) override {}
    bool get_url(const wchar_t* key, const wchar_t* fallback, qel::kx::istr* out) override {
        std::lock_guard hold(urls_lock);
        if (const auto set = key ? urls.find(key) : urls.end(); set != urls.end()) {
            out->assign(set->second.c_str());
            return true;
        }
        out->assign(key && std::wcscmp(key, L"portal") == 0 ? L"https://portal.example/?t=#TOKEN" : fallback);
        return true;
    }
    bool get_url_config(const wchar_t* url, qel::kx::istr** out) override {
        auto* expanded = new qel::kx::str_impl(url ? url : L"");
        user_mgr.lock();
        const std::wstring token = user_mgr.token->c_str();
        user_mgr.unlock();
        expanded->replace_all(L"#TOKEN", token.c_str());
        *out = expanded;
        return true;
    }

private:
    static std::wstring text(const wchar_t* value) { return value ? value : L"<null>"; }
    // The lock is recursive: only the thread holding it changes the depth.
    void note(std::wstring line) {
        if (lock_depth_ > 0) line += L" locked";
        fake_statebank::journal::instance().add(std::move(line));
    }

    std::atomic<int> lock_depth_{0};
};

web_srv_ini web_srv;

std::atomic<bool> forced_update{false};
std::atomic<bool> newer_version{false};

// The versions are journalled; the comparisons answer what the test set.
class common_data : public single<icommon_data_mgr> {
public:
    void set_min_version(const wchar_t* version) override {
        fake_statebank::journal::instance().add(std::wstring(L"set_min_version(") +
                                                (version ? version : L"") + L")");
    }
    void set_latest_version(const wchar_t* version) override {
        fake_statebank::journal::instance().add(std::wstring(L"set_latest_version(") +
                                                (version ? version : L"") + L")");
    }
    bool has_newer_version() override { return newer_version; }
    bool needs_forced_update() override { return forced_update; }
    void set_update_content(const wchar_t* version, const wchar_t* content) override {
        fake_statebank::journal::instance().add(std::wstring(L"set_update_content(") +
                                                (version ? version : L"") + L"," + (content ? content : L"") +
                                                L")");
    }
    void add_jssdk_token(std::shared_ptr<OpenJssdkResult> result) override;
    void erase_jssdk_token(const wchar_t* token) override {
        fake_statebank::journal::instance().add(std::wstring(L"erase_jssdk_token(") + (token ? token : L"") +
                                                L")");
    }
    // The rest answers neutrally: the bindings only pass these on.
    void get_user_face_file(const wchar_t*, const wchar_t*, int32_t, wchar_t*) override {}
    void get_user_face_path(const wchar_t*, const wchar_t*, int32_t, qel::kx::istr**) override {}
    void get_group_face_file(int32_t, const wchar_t*, wchar_t*) override {}
    void replace_url_macros(const wchar_t*, qel::kx::istr**) override {}
    void replace_url_ids(const wchar_t*, const wchar_t*, qel::kx::istr**) override {}
    void append_token(const wchar_t*, qel::kx::istr**) override {}
    void append_sid(const wchar_t*, qel::kx::istr**) override {}
    void format_url(const wchar_t*, const wchar_t*, const wchar_t*, qel::kx::istr**) override {}
    void split_list(const wchar_t*, qel::kx::ivec_str**) override {}
    std::wstring get_min_version() override { return {}; }
    std::wstring get_latest_version() override { return L"0"; }
    bool can_update_new_ver(const wchar_t*) override { return true; }
    std::wstring get_local_version() override { return {}; }
    int32_t get_update_state() override { return 0; }
    std::wstring get_update_content(const wchar_t*) override { return {}; }
    int32_t get_customized_type() override { return 0; }
    bool show_app() override { return true; }
    bool is_tel_meeting_enabled() override { return false; }
    bool is_video_meeting_enabled() override { return false; }
    bool show_photo() override { return true; }
    bool show_todo() override { return true; }
    bool show_vote() override { return true; }
    bool can_create_tribe() override { return false; }
    int32_t get_tribe_member_max() override { return 0; }
    int32_t get_tribe_member_max_2() override { return 0; }
    int32_t get_conference_member_max() override { return 0; }
    bool show_share_space() override { return true; }
    bool show_headship() override { return false; }
    bool check_send_offline_file() override { return false; }
    int32_t get_nic_net_detect_sec() override { return 5; }
    int32_t get_new_tribe_member_count() override { return 0; }
    bool find_tribe_by_members(int32_t, int32_t, qel::kx::istr2str_map*, int32_t*) override { return false; }
    bool check_password_format(const wchar_t*, qel::kx::istr**) override { return false; }
    bool is_mobile_number(const wchar_t*, qel::kx::istr**) override { return false; }
    bool is_phone_number(const wchar_t*, qel::kx::istr**) override { return false; }
    bool is_email(const wchar_t*, qel::kx::istr**) override { return false; }
    int32_t get_single_sync_max_count() override { return 0; }
    int32_t get_tribe_sync_max_count() override { return 0; }
    bool allow_create_ent() override { return false; }
    bool allow_join_ent() override { return false; }
    int32_t get_add_ent_op_type() override { return 0; }
    int32_t get_busi_notice_center_top() override { return 0; }
    bool is_create_ent_page_native() override { return false; }
    bool is_join_ent_page_native() override { return false; }
    bool is_create_ent_page_native_2() override { return false; }
    bool ConvertLastMsgUid(int32_t, const wchar_t*, const wchar_t*, qel::kx::istr**) override {
        return false;
    }
    int32_t get_business_tribe_member_limit() override { return 0; }
    bool ReplaceEventTemplate(const wchar_t*, const wchar_t*, qel::kx::istr**, qel::kx::istr**) override {
        return false;
    }
    int32_t CheckJssdkToken(const wchar_t*, const wchar_t*) override { return 1; }
    // The four shared values (the call plug-in's relay record) are kept as written.
    void set_narrow_a(const char* text) override { keep(narrow_[0], text); }
    void set_int_a(int32_t value) override { int_a_ = value; }
    void set_narrow_b(const char* text) override { keep(narrow_[1], text); }
    void set_narrow_c(const char* text) override { keep(narrow_[2], text); }
    std::string get_narrow_a() override { return read(narrow_[0]); }
    int32_t get_int_a() override { return int_a_; }
    std::string get_narrow_b() override { return read(narrow_[1]); }
    std::string get_narrow_c() override { return read(narrow_[2]); }

private:
    void keep(std::string& slot, const char* text) {
        std::lock_guard hold(narrow_lock_);
        slot = text ? text : "";
    }
    std::string read(const std::string& slot) {
        std::lock_guard hold(narrow_lock_);
        return slot;
    }
    std::mutex narrow_lock_;
    std::string narrow_[3];
    std::atomic<int32_t> int_a_{0};
};

void common_data::add_jssdk_token(std::shared_ptr<OpenJssdkResult> result) {
    fake_statebank::journal::instance().add(std::wstring(L"add_jssdk_token(") +
                                            (result ? result->jssdkToken : std::wstring()) + L")");
}

// The bindings only take these two; nothing here answers their operations.
class recent_chats : public single<irecent_chat_mgr> {
public:
    void load(int32_t) override {}
    void remove_session(const wchar_t*, int32_t, int32_t) override {}
    void clear() override {}
    void update_session(const wchar_t*, const wchar_t*, const wchar_t*, int32_t, int32_t, int64_t, int32_t,
                        int32_t, int32_t) override {}
    void touch_session(const wchar_t*, int32_t, int32_t, int64_t, int32_t) override {}
    void ClearUnreadCount(const wchar_t*, int32_t, int32_t) override {}
    int32_t get_load_limit() override { return 0; }
    int32_t get_session_count() override { return 0; }
    int64_t get_session_time(const wchar_t*, int32_t, int32_t) override { return 0; }
    bool has_type3_entry() override { return false; }
    bool has_type1_entry() override { return false; }
    irecent_chat_info_list* get_list() override { return nullptr; }
    bool get_session_copy(const wchar_t*, int32_t, int32_t, qel::data::irecent_chat_info**) override {
        return false;
    }
    void stick_session(int32_t, int32_t) override {}
    void unstick_session(int32_t, int32_t) override {}
    bool is_session_sticked(int32_t, int32_t) override { return false; }
};

class sync_times : public single<isync_msg_mgr> {
public:
    bool Init() override { return false; }
    void SetSaveTime(qel::GlbSessionType, uint32_t, int64_t) override {}
    bool SaveToDb(qel::GlbSessionType, uint32_t) override { return false; }
    int64_t GetInitTime(uint32_t, qel::GlbSessionType) override { return 0; }
    int64_t GetMaxTime() override { return 0; }
};

// A record handed to a caller, who releases it.
template <class Interface>
class handed_record final : public Interface {
public:
    void release() override { delete this; }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"record"; }
    bool clone(Interface**) override { return false; }
    bool copy_from(Interface*) override { return false; }
};

class user_copy final : public single<iuser_info> {
public:
    void release() override { delete this; }
    bool clone(iuser_info**) override { return false; }
    bool copy_from(iuser_info*) override { return false; }
    void reserved_a(intptr_t) override {}
    int32_t reserved_b() override { return 0; }
};

// The bindings only take the user list and the presence; of their operations only has_user,
// has_user_number and nickname_of answer, from the users a test made known.
class user_list : public single<iuser_lst_mgr> {
public:
    struct known_user {
        std::wstring number;
        std::wstring nickname;
    };
    void know(uint32_t user_id, bool known, known_user details = {}) {
        std::lock_guard hold(known_lock_);
        if (known)
            known_[user_id] = std::move(details);
        else
            known_.erase(user_id);
    }
    // The nickname of a known user; false for an unknown one.
    bool nickname_of(uint32_t user_id, std::wstring& nickname) {
        std::lock_guard hold(known_lock_);
        auto it = known_.find(user_id);
        if (it == known_.end()) return false;
        nickname = it->second.nickname;
        return true;
    }
    void update_user(iuser_info*, bool) override {}
    iuser_info* find_user(uint32_t, bool, bool) override { return nullptr; }
    bool get_user_copy(uint32_t, iuser_info**, bool) override { return false; }
    bool get_face_url(uint32_t, qel::kx::istr**) override { return false; }
    bool get_signature(uint32_t, qel::kx::istr**) override { return false; }
    void put_user(uint32_t, iuser_info*) override {}
    void remove_user(uint32_t) override {}
    void clear() override {}
    void set_user_value(uint32_t, const wchar_t*) override {}
    bool has_user(uint32_t user_id) override {
        std::lock_guard hold(known_lock_);
        return known_.count(user_id) != 0;
    }
    bool has_user_number(const wchar_t* text, iuser_info** out) override {
        if (!text || !*text || !out) return false;
        const std::wstring wanted = text;
        std::lock_guard hold(known_lock_);
        for (const auto& [id, user] : known_) {
            if (wanted != std::to_wstring(id) && wanted != user.number) continue;
            auto* copy = new user_copy;
            copy->user_id = id;
            copy->nickname->assign(user.nickname.c_str());
            copy->bind_mobile->assign(user.number.c_str());
            *out = copy;
            return true;
        }
        return false;
    }
    void drop_arrived_ids(qel::kx::ivec_uint32*) override {}
    bool clean_user_buddy_info(uint32_t) override { return false; }
    int32_t get_sex(uint32_t) override { return 1; }
    void move_first() override {}
    void move_next() override {}
    bool map_at_end() override { return true; }
    iuser_info* map_current() override { return nullptr; }
    std::wstring get_user_record(uint32_t) override { return {}; }
    void set_user_value2(uint32_t, const wchar_t*) override {}
    void set_user_value3(uint32_t, const wchar_t*) override {}

private:
    std::mutex known_lock_;
    std::map<uint32_t, known_user> known_;
};

// The group manager: find_tribe answers the groups a test cached. Changed under the manager's
// own lock, which callers hold while they use a record found.
class group_cache : public fake_groups::tribes {
public:
    void cache(uint32_t group_id, int state) {
        lock();
        if (state < 0) {
            groups_.erase(group_id);
        } else {
            fake_groups::cached_group& group = groups_[group_id];
            group.tribe_id = group_id;
            group.set_full_flag(state > 0 ? 1 : 0);
        }
        unlock();
    }
    itribe_info* find_tribe(uint32_t group_id) override {
        auto found = groups_.find(group_id);
        return found == groups_.end() ? nullptr : &found->second;
    }

private:
    std::map<uint32_t, fake_groups::cached_group> groups_;
};

class presence : public single<iuser_status_mgr> {
public:
    iuser_status_info* find_status(uint32_t) override { return nullptr; }
    bool get_status_info(uint32_t, iuser_status_info**) override { return false; }
    bool set_status_info(uint32_t, iuser_status_info*) override { return false; }
    int32_t get_status(uint32_t) override { return presence_offline; }
    void set_status(uint32_t, int32_t) override {}
    int32_t get_my_status() override { return presence_offline; }
    void set_my_status(int32_t) override {}
    int32_t get_status_device(uint32_t) override { return 1; }
    void set_status_device(uint32_t, int32_t) override {}
    int32_t get_status_client(uint32_t) override { return 0; }
    void set_status_client(uint32_t, int32_t) override {}
    bool is_show_all_online() override { return false; }
    void remove_user(uint32_t) override {}
    void clear() override {}
    void set_all_status(int32_t) override {}
    bool has_user(uint32_t) override { return false; }
    iuser_status_info** create_default_status_info(iuser_status_info** out) override { return out; }
};

class ent_urls : public single<ient_url_config_mgr> {
public:
    void set_url(uint32_t, const wchar_t*, const wchar_t*) override {}
    const wchar_t* get_url(uint32_t, const wchar_t*) override { return nullptr; }
};

// Managers the bindings only hold: every operation answers nothing.
class buddies : public single<ibuddy_mgr> {
public:
    uint32_t get_friend_count() override { return 0; }
    void reserved12() override {}
    void reserved13() override {}
    void clear_buddy_list() override {}
    bool AddFriend(uint32_t, iuser_info*) override { return false; }
    void RemoveFriend(uint32_t) override {}
    void UpdateFriend(uint32_t, iuser_info*) override {}
    bool FindFriend(uint32_t, iuser_info**) override { return false; }
    bool FindFriend(uint32_t) override { return false; }
    bool GetNickname(uint32_t, qel::kx::istr**) override { return false; }
    bool UpdateByname(uint32_t, const wchar_t*) override { return false; }
    qel::kx::iint2str_map* get_map() override { return nullptr; }
};

class buddy_groups : public single<ibuddy_group_mgr> {
public:
    void load() override {}
    void save() override {}
    void clear() override {}
    bool add_group(const wchar_t*, int32_t, qel::kx::ivec_str*) override { return false; }
    int32_t get_group_id(const wchar_t*) override { return -1; }
    bool get_group_name(int32_t, qel::kx::istr**) override { return false; }
    bool remove_group(const wchar_t*) override { return false; }
    bool get_groups(qel::kx::ivec_str**, bool) override { return false; }
    bool has_group(const wchar_t*) override { return false; }
    bool update_group(const wchar_t*, qel::kx::ivec_str*) override { return false; }
    bool get_group_members(qel::kx::ivec_str**, const wchar_t*) override { return false; }
    bool add_member(const wchar_t*, const wchar_t*) override { return false; }
    bool remove_member(const wchar_t*, const wchar_t*) override { return false; }
    bool has_member(const wchar_t*, const wchar_t*) override { return false; }
    uint32_t get_group_member_count(const wchar_t*) override { return 0; }
};

class message_cache : public single<icache_msg_mgr> {
public:
    bool take_msgs_by_type(int32_t, qel::kx::ivec_dll**) override { return false; }
    bool take_msgs_of_session(const wchar_t*, int32_t, qel::kx::ivec_dll**) override { return false; }
    bool add_msg(const wchar_t*, int32_t, icache_msg_info*) override { return false; }
    int32_t count_by_type(int32_t) override { return 0; }
    int32_t count_all() override { return 0; }
    bool has_msg(icache_msg_info*) override { return false; }
    bool peek_msg(icache_msg_info**) override { return false; }
    bool take_msg(const wchar_t*, int32_t, int32_t, icache_msg_info**) override { return false; }
    bool remove_msg(const wchar_t*, int32_t, const wchar_t*, int32_t) override { return false; }
};

class ui_settings : public single<icfg_read_mgr> {
public:
    bool read_ui_cfg() override { return false; }
};

user_list user_cache;
group_cache groups;
ent_urls enterprise_urls;
presence presence_list;
recent_chats recent_chat_list;
sync_times sync_time_list;

// Persons are the users of the user list: a new record with the id and nickname of a known user.
class known_persons : public fake_groups::persons {
public:
    bool get_person_info(const wchar_t* user_id, iperson_info** out) override {
        if (!user_id || !out) return false;
        wchar_t* end = nullptr;
        const unsigned long id = std::wcstoul(user_id, &end, 10);
        std::wstring nickname;
        if (end == user_id || *end || !user_cache.nickname_of(static_cast<uint32_t>(id), nickname)) return false;
        auto* person = new handed_record<iperson_info>;
        person->user_id->assign(user_id);
        person->nickname->assign(nickname.c_str());
        *out = person;
        return true;
    }
};

template <class T>
bool hand_out(const wchar_t* getter, T** out, T* single_object) {
    ++getter_calls;
    if (failing_getter == getter) return false;
    *out = single_object;
    return true;
}

// `object_type` is the getter's object: a do-nothing stub, or plain single<type> for managers
// whose interface has no operations yet.
#define FAKE_GETTER(getter, type, object_type)            \
    bool getter(type** out) override {                    \
        static object_type object;                        \
        return hand_out<type>(L"" #getter, out, &object); \
    }

class pemo_op : public single<ipemo_op> {
public:
    bool create_user_lst_mgr(iuser_lst_mgr** out) override {
        return hand_out<iuser_lst_mgr>(L"create_user_lst_mgr", out, &user_cache);
    }
    bool create_user_status_mgr(iuser_status_mgr** out) override {
        return hand_out<iuser_status_mgr>(L"create_user_status_mgr", out, &presence_list);
    }
    bool create_user_mgr(iuser_mgr** out) override {
        return hand_out<iuser_mgr>(L"create_user_mgr", out, &user_mgr);
    }
    bool create_cfg_mgr(icfg_mgr** out) override {
        return hand_out<icfg_mgr>(L"create_cfg_mgr", out, &settings);
    }
    bool create_web_srv_ini_op(iweb_srv_ini_op** out) override {
        return hand_out<iweb_srv_ini_op>(L"create_web_srv_ini_op", out, &web_srv);
    }
    bool create_user_auth_mgr(iuser_auth_mgr** out) override {
        static fake_directory::authority object;
        return hand_out<iuser_auth_mgr>(L"create_user_auth_mgr", out, &object);
    }
    FAKE_GETTER(create_online_notify_mgr, ionline_notify_mgr, fake_groups::online_notify)
    FAKE_GETTER(create_buddy_mgr, ibuddy_mgr, buddies)
    FAKE_GETTER(create_buddy_group_mgr, ibuddy_group_mgr, buddy_groups)
    bool create_tribe_mgr(itribe_mgr** out) override {
        return hand_out<itribe_mgr>(L"create_tribe_mgr", out, &groups);
    }
    bool create_enterprise_mgr(ienterprise_mgr** out) override {
        static fake_directory::directory object;
        return hand_out<ienterprise_mgr>(L"create_enterprise_mgr", out, &object);
    }
    bool create_recent_chat_mgr(irecent_chat_mgr** out) override {
        return hand_out<irecent_chat_mgr>(L"create_recent_chat_mgr", out, &recent_chat_list);
    }
    FAKE_GETTER(create_person_mgr, iperson_mgr, known_persons)
    FAKE_GETTER(create_common_data_mgr, icommon_data_mgr, common_data)
    bool create_ent_url_cfg_mgr(ient_url_config_mgr** out) override {
        return hand_out<ient_url_config_mgr>(L"create_ent_url_cfg_mgr", out, &enterprise_urls);
    }
    FAKE_GETTER(create_busi_notice_center, ibusi_notice_center_mgr, single<ibusi_notice_center_mgr>)
    FAKE_GETTER(create_notice_center, inotice_center_mgr, fake_notices::notice_center)
    FAKE_GETTER(create_cache_msg_mgr, icache_msg_mgr, message_cache)
    bool create_sync_msg_mgr(isync_msg_mgr** out) override {
        return hand_out<isync_msg_mgr>(L"create_sync_msg_mgr", out, &sync_time_list);
    }
    FAKE_GETTER(create_icfg_read_mgr, icfg_read_mgr, ui_settings)
    // The rest of the root: the bindings never ask for these.
    bool create_global_res_string_mgr(iglobal_res_string_mgr**) override { return false; }
    bool create_user_status_info(iuser_status_info**) override { return false; }
    bool create_buddy_group_info(ibuddy_group_info**) override { return false; }
    bool create_tribe_member_info(itribe_member_info**) override { return false; }
    bool create_tribe_info(itribe_info**) override { return false; }
    bool create_employee_info(iemployee_info**) override { return false; }
    bool create_enterprise_info(ienterprise_info**) override { return false; }
    bool create_person_info(iperson_info**) override { return false; }
    bool create_busi_notice_msgtype_info(qel::data::ibusi_notice_msgtype_info**) override { return false; }
    bool create_busi_notice_info(qel::data::ibusi_notice_info**) override { return false; }
    bool create_busi_notice_child_info(qel::data::ibusi_notice_child_info**) override { return false; }
    bool create_cache_msg_info(icache_msg_info**) override { return false; }
    bool get_sys_cfg(::isqlite3_db**) override { return false; }
    bool get_sqlite3_db(::isqlite3_db**) override { return false; }
    bool create_call_record_info(qel::data::icall_record_info**) override { return false; }
    bool create_call_record_op(qel::data::icall_record_op**) override { return false; }
    bool create_chat_log_info(qel::data::ichat_log_info**) override { return false; }
    bool create_chat_log_op(qel::data::ichat_log_op**) override { return false; }
    bool create_chat_img_log_info(qel::data::ichat_img_log_info**) override { return false; }
    bool create_chat_img_log_op(qel::data::ichat_img_log_op**) override { return false; }
    bool create_cef_downloader_info(qel::data::icef_downloader_info**) override { return false; }
    bool create_cef_recstore(qel::data::icef_recstore**) override { return false; }
    bool create_user_info(iuser_info**) override { return false; }
    bool create_data_user_info(qel::data::iuser_info**) override { return false; }
    bool create_user_op(qel::data::iuser_op**) override { return false; }
    bool create_clan_info(qel::data::iclan_info**) override { return false; }
    bool create_clan_op(qel::data::iclan_op**) override { return false; }
    bool create_contact_info_ex(qel::data::icontact_info_ex**) override { return false; }
    bool create_contact_op_ex(qel::data::icontact_op_ex**) override { return false; }
    bool create_chat_reply_op(qel::data::ichat_reply_op**) override { return false; }
    bool create_login_info(qel::data::ilogin_info**) override { return false; }
    bool create_login_info_op(qel::data::ilogin_info_op**) override { return false; }
    bool create_recent_chat_info(qel::data::irecent_chat_info**) override { return false; }
    bool create_recent_chat_op(qel::data::irecent_chat_op**) override { return false; }
    bool create_recv_file_info(qel::data::irecv_file_info**) override { return false; }
    bool create_recv_file_record_op(qel::data::irecv_file_record_op**) override { return false; }
    bool create_version_mgr(qel::data::iversion_mgr**) override { return false; }
    bool create_push_msg_info(qel::data::ipush_msg_info**) override { return false; }
    bool create_push_msg_op(qel::data::ipush_msg_op**) override { return false; }
    bool create_sys_msg_info(qel::data::isys_msg_info**) override { return false; }
    bool create_sys_msg_op(qel::data::isys_msg_op**) override { return false; }
    bool create_data_enterprise_info(qel::data::idata_enterprise_info**) override { return false; }
    bool create_enterprise_op(qel::data::ienterprise_op**) override { return false; }
    bool create_sync_msg_info(qel::data::isync_msg_info**) override { return false; }
    bool create_sync_msg_op(qel::data::isync_msg_op**) override { return false; }
};

pemo_op root;

class dll_object : public qel::kx::dll_object_base {
public:
    dll_object() : dll_object_base(L"statebank.dll") {}
    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name) return false;
        // Like the real module, the service settings also answer to their own name.
        if (std::wcscmp(name, L"iweb_srv_ini_op") == 0) {
            *out = static_cast<iweb_srv_ini_op*>(&web_srv);
            return true;
        }
        if (std::wcscmp(name, L"ipemo_op") != 0) return false;
        *out = static_cast<ipemo_op*>(&root);
        return true;
    }
};

}  // namespace

QEL_EXPORT_MODULE(dll_object)

QEL_MODULE_EXPORT void fake_statebank_fail_getter(const wchar_t* getter) {
    failing_getter = getter ? getter : L"";
}

QEL_MODULE_EXPORT int fake_statebank_getter_calls() {
    return getter_calls;
}

QEL_MODULE_EXPORT uint32_t fake_statebank_last_saved_setting() {
    return last_saved_setting;
}

QEL_MODULE_EXPORT void fake_statebank_journal(void (*sink)(const wchar_t* line, void* context),
                                              void* context) {
    for (const auto& line : fake_statebank::journal::instance().lines()) sink(line.c_str(), context);
}

QEL_MODULE_EXPORT void fake_statebank_clear_journal() {
    fake_statebank::journal::instance().clear();
}

QEL_MODULE_EXPORT void fake_statebank_set_updates(bool forced, bool newer) {
    forced_update = forced;
    newer_version = newer;
}

QEL_MODULE_EXPORT void fake_statebank_set_url(const wchar_t* key, const wchar_t* value) {
    if (!key) return;
    std::lock_guard hold(urls_lock);
    if (value)
        urls[key] = value;
    else
        urls.erase(key);
}

QEL_MODULE_EXPORT void fake_statebank_set_user_number(uint32_t number) {
    user_mgr.lock();
    user_mgr.user->user_id = number;
    user_mgr.unlock();
}

QEL_MODULE_EXPORT void fake_statebank_know_user(uint32_t user_id, bool known) {
    user_cache.know(user_id, known);
}

QEL_MODULE_EXPORT void fake_statebank_know_user_number(uint32_t user_id, const wchar_t* number, const wchar_t* nickname) {
    user_cache.know(user_id, true, user_list::known_user{number ? number : L"", nickname ? nickname : L""});
}

QEL_MODULE_EXPORT void fake_statebank_cache_group(uint32_t group_id, int state) {
    groups.cache(group_id, state);
}
