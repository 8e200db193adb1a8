#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interface/containers.h"
#include "interface/isqlite3_db.h"
#include "interface/istr.h"
#include "interface/module_ids.h"

// The frame every table-operation object of the local data store shares: the base interface with
// its page window, the default transaction slots, the scoped transaction, the row reader and the
// queued write item. Code lives in the static library data_frame (src/platform/data).

namespace qel::kx {

// printf-style wide formatting (glibc forms: %ls, %lld) into `out` without a length limit;
// `out` is empty when the format or an argument cannot be encoded. Returns `out`.
std::wstring& format_wstring(std::wstring& out, const wchar_t* format, ...);

}  // namespace qel::kx

namespace qel::data {

// The rows of page `page` (from 1) of `page_size` rows in a result of `total` rows: the row count
// and offset a "limit ... offset ..." reads. False, outputs untouched, for a page size or page
// below 1, a null output or an offset beyond 32 bits.
bool page_window(int32_t total, int32_t page_size, int32_t page, int32_t* row_count, int32_t* offset);

// Base of every table-operation interface: the transaction operations, then the page window.
class irecstore_base : public IDataTransaction {
public:
    virtual bool get_page_range(int32_t total, int32_t page_size, int32_t page, int32_t* row_count,
                                int32_t* offset);
};

// The transaction operations of a table-operation object, run on the handle `database` refers to
// at the time of the call (the store module's pointer, filled at registration). False while
// that pointer is null.
template <class Interface>
class db_transaction_slots : public Interface {
public:
    explicit db_transaction_slots(isqlite3_db* const& database) : database_(database) {}

    bool BeginTransaction() override { return database_ && database_->BeginTransaction(); }
    bool CommitTransaction() override { return database_ && database_->CommitTransaction(); }
    bool RollbackTransaction() override { return database_ && database_->RollbackTransaction(); }

private:
    isqlite3_db* const& database_;
};

// A transaction for one scope: begun when made (with a non-null target), committed at the end,
// rolled back when the commit fails. Failures are written to the module's log with the
// target's class name.
class AutoTransaction {
public:
    explicit AutoTransaction(IDataTransaction* target);
    virtual ~AutoTransaction();
    AutoTransaction(const AutoTransaction&) = delete;
    AutoTransaction& operator=(const AutoTransaction&) = delete;

    IDataTransaction* target;
    bool began = false;
};

// Reads fields of the current row of a result table by column name.
class db_row {
public:
    explicit db_row(isqlite3_table* table) : table_(table) {}

    // The field as wide text; `fallback` without a table, for a missing column or NULL.
    std::wstring get_string(const std::wstring& column, const std::wstring& fallback = {}) const;
    // The field read like atoi / a 64-bit atoi; 0 without a table, for a missing column, NULL or
    // no leading digits.
    int32_t get_int(const std::wstring& column) const;
    int64_t get_int64(const std::wstring& column) const;

private:
    const char* field(const std::wstring& column) const;

    isqlite3_table* table_;
};

// One write queued to a write thread of the store. Kind 0: `text` is one SQL statement; the
// list kinds carry a table name or a clan id in `text` and their statements or row contents in
// `list`. The item owns `list` and releases it when deleted.
struct thrd_data_t {
    thrd_data_t() = default;
    explicit thrd_data_t(std::wstring sql) : text(std::move(sql)) {}
    ~thrd_data_t();
    thrd_data_t(const thrd_data_t&) = delete;
    thrd_data_t& operator=(const thrd_data_t&) = delete;

    int32_t type = 0;
    std::wstring text;
    qel::kx::ivec_str* list = nullptr;
    int32_t flag = 0;
};

// The tables of the local data store (recstore.dll). Records cross modules by layout: callers
// read and write their data members directly, so member order and widths are part of the
// contract. A record's text members point at string objects the record owns; the pointers never
// change, only the texts. Every object handed out carries one reference for the receiver.

// Message sync time of one conversation (table sync_msg of the user database).
class isync_msg_info : public qel::kx::interface_base {
public:
    virtual bool clone(isync_msg_info** out) = 0;
    // False for a null source.
    virtual bool copy_from(isync_msg_info* source) = 0;

    int32_t type = 0;
    uint32_t session_id = 0;
    int64_t timestamp = 0;
};

// Runs at once on the caller's thread. A stored time never moves back.
class isync_msg_op : public irecstore_base {
public:
    virtual bool insert(isync_msg_info* record) = 0;
    // True with *out null when the pair is not stored.
    virtual bool get_by_type_session_id(int32_t type, uint32_t session_id, isync_msg_info** out) = 0;
    // A list owning one reference per record.
    virtual bool get_all(qel::kx::ivec_dll** out) = 0;
    // True when a row went.
    virtual bool delete_all() = 0;
    virtual bool delete_by_type_session_id(int32_t type, uint32_t session_id) = 0;
};

// One entry of the recent-chat list (table recent_msg_info of the user database), identified by
// id, msg_type and sub_type.
class irecent_chat_info : public qel::kx::interface_base {
public:
    // Neither copies isNeedParse: a clone has 0, copy_from keeps the target's.
    virtual bool clone(irecent_chat_info** out) = 0;
    virtual bool copy_from(irecent_chat_info* source) = 0;

    qel::kx::istr* id = nullptr;
    qel::kx::istr* sender_id = nullptr;
    qel::kx::istr* last_msg = nullptr;
    int32_t msg_type = 0;
    int32_t sub_type = 0;
    int64_t time = 0;
    int32_t is_top = 0;
    int32_t isNeedParse = 0;
    int32_t unreadCount = 0;
};

// The writes are queued to the user write thread: true once queued, false when the store is gone.
class irecent_chat_op : public irecstore_base {
public:
    virtual bool delete_by_id_msg_type(int32_t msg_type, int32_t sub_type, const wchar_t* id) = 0;
    virtual bool delete_all() = 0;
    virtual bool replace(irecent_chat_info* record) = 0;
    virtual bool update_unreadcount_by_id_msg_type(int32_t msg_type, int32_t sub_type, const wchar_t* id) = 0;
    // Every row, newest time first; the caller releases the table.
    virtual bool get(isqlite3_table** out) = 0;
};

// One saved login account (table login_info of the system settings). `password` holds the
// password itself; the store keeps it protected in the table.
class ilogin_info : public qel::kx::interface_base {
public:
    virtual bool clone(ilogin_info** out) = 0;
    virtual bool copy_from(ilogin_info* source) = 0;

    qel::kx::istr* user_id = nullptr;
    qel::kx::istr* user_def = nullptr;
    qel::kx::istr* password = nullptr;
    qel::kx::istr* face_image = nullptr;
    // The callers' own mark: copied with the record, never stored.
    bool mark = false;
    int32_t auto_login = 0;
    int32_t login_status = 0;
    int32_t save_info = 0;
    int32_t save_password = 0;
    int32_t login_mode = 0;
    int64_t last_login_time = 0;
};

struct qel_param_name_ilogin_info_list_t {
    static constexpr const wchar_t* text = qel::kx::recstore_names::ilogin_info_list;
};

// Holds no references: the receiver releases every record, then the list.
using ilogin_info_list =
    qel::kx::istd_container<qel_param_name_ilogin_info_list_t, std::vector<ilogin_info*>, ilogin_info*>;

// A key is matched against user_id and user_def. Reads run at once; writes are queued to the
// user write thread, which runs them on the system settings.
class ilogin_info_op : public irecstore_base {
public:
    virtual bool delete_all() = 0;
    // True also when the user has no row.
    virtual bool is_save_password(const wchar_t* user_id) = 0;
    // Clears the remembered password and the automatic login of the newest account of `key`.
    virtual bool clear_save_password(const wchar_t* key) = 0;
    // Replaces the account's row (by user_id, else by user_def) with the record.
    virtual bool save(ilogin_info* record) = 0;
    virtual bool delete_by_user_def(const wchar_t* user_def) = 0;
    virtual bool get_last_login_info(ilogin_info** out) = 0;
    virtual bool get_by_user_id_user_def(const wchar_t* key, ilogin_info* record) = 0;
    virtual bool get_by_user_id_user_def_order_last_login_time(const wchar_t* key, ilogin_info** out) = 0;
    virtual bool update_face_image_by_user_id(const wchar_t* user_id, const wchar_t* face_image) = 0;
    // Newest login first.
    virtual bool get_login_infos(ilogin_info_list** out) = 0;
    virtual bool replace_all(ilogin_info_list* records) = 0;
};

// One system message of the client (table sys_msg of the user database). `content` always
// points at the record's own text object.
class isys_msg_info : public qel::kx::interface_base {
public:
    virtual bool clone(isys_msg_info** out) = 0;
    // False for a null source; the content text is copied, the pointer kept.
    virtual bool copy_from(isys_msg_info* source) = 0;

    int32_t id = 0;
    int32_t type = 0;
    qel::kx::istr* content = nullptr;
    int64_t timestamp = 0;
};

// Runs at once on the caller's thread.
class isys_msg_op : public irecstore_base {
public:
    // The row id is the largest stored id plus 1 (100 for an empty table); the record's id is
    // not used.
    virtual bool insert(isys_msg_info* record) = 0;
    // Oldest first; *out is a new list (one reference per record) whatever the result.
    virtual bool get_by_type(int32_t type, qel::kx::ivec_dll** out) = 0;
    // True when a row went.
    virtual bool delete_by_type(int32_t type) = 0;
    virtual bool delete_by_id(int32_t id) = 0;
};

// Key/value settings (table config), of the user database or, with the system flag, of the
// system settings. Reads run at once; writes are queued to the user write thread.
class iuser_config : public irecstore_base {
public:
    virtual uint8_t set_system(uint8_t flag) = 0;
    // *out gets a new string object holding the value, else `fallback`; true when found.
    virtual bool get_by_key(const wchar_t* key, qel::kx::istr** out, const wchar_t* fallback) = 0;
    // False, nothing queued, when either is null.
    virtual bool replace(const wchar_t* key, const wchar_t* value) = 0;
    virtual int32_t get_int(const wchar_t* key, int32_t fallback) = 0;
    virtual int64_t get_int64(const wchar_t* key, int64_t fallback) = 0;
    virtual double get_double(const wchar_t* key, double fallback) = 0;
    virtual bool set_int(const wchar_t* key, int32_t value) = 0;
    virtual bool set_int64(const wchar_t* key, int64_t value) = 0;
    virtual bool set_double(const wchar_t* key, double value) = 0;
    virtual bool check_version() = 0;
};

// A version number and a flag per (id, type) pair (table version_mgr of the user database).
// The setters are queued; the getters give 0 for a pair not stored.
class iversion_mgr : public irecstore_base {
public:
    virtual void set_version(const wchar_t* id, int32_t type, int32_t version) = 0;
    virtual int32_t get_version(const wchar_t* id, int32_t type) = 0;
    virtual void set_flag(const wchar_t* id, int32_t type, int32_t flag) = 0;
    virtual int32_t get_flag(const wchar_t* id, int32_t type) = 0;
};

// The global keyboard shortcuts: the keys in force and the shipped defaults, by hot-key id.
// `modifiers` are Alt 1, Control 2, Shift 4, Windows key 8; `vk` a virtual-key code. The object
// takes no lock of its own: callers hold its base lock around each call.
class ihotkey : public irecstore_base {
public:
    // The keys in force from table hotkey; an empty or unreadable table keeps the map as it was.
    virtual void reload_hotkeys() = 0;
    // Both maps from table def_hotkey of the UI settings.
    virtual void load_default_hotkeys() = 0;
    // Queues the keys in force into table hotkey, one "insert or replace" per key.
    virtual void store_hotkeys() = 0;
    // Writes every default into table hotkey at once, then reloads.
    virtual void reset_hotkeys() = 0;
    virtual bool get_default_hotkey(uint32_t id, int32_t* modifiers, int32_t* vk) = 0;
    // A known id keeps its registration state.
    virtual void set_hotkey(uint32_t id, int32_t modifiers, int32_t vk) = 0;
    virtual bool get_hotkey_ex(uint32_t id, int32_t* modifiers, int32_t* vk, int32_t* reg_state) = 0;
    virtual bool get_hotkey(uint32_t id, int32_t* modifiers, int32_t* vk) = 0;
    // 0 for an id not in force.
    virtual int32_t get_hotkey_state(uint32_t id) = 0;
    virtual void set_hotkey_state(uint32_t id, int32_t reg_state) = 0;
};

}  // namespace qel::data

namespace qel::glb {

// statebank's UI-settings record as the local data store fills it (qel::data::ui_config): fifty
// members in the order of the store's key table, 47 integers and three texts whose string
// objects the record owns (statebank makes them). The store writes every member, reads none.
class ui_settings_record : public qel::kx::interface_base {
public:
    int32_t max_msg_len = 0;
    int32_t max_pic_len = 0;
    int32_t max_off_file = 0;
    int32_t tribe_sync_max_count = 0;
    int32_t single_sync_max_count = 0;
    int32_t tribe_member_max = 0;
    int32_t conference_member_max = 0;
    int32_t new_tribe_member_count = 0;
    int32_t tribe_member_show_limit = 0;
    int32_t business_tribe_member_limit = 0;
    int32_t black_list_max = 0;
    int32_t white_list_max = 0;
    int32_t member_front = 0;
    int32_t show_all_online = 0;
    int32_t nic_net_detect_sec = 0;
    int32_t check_ad = 0;
    int32_t weixin_login = 0;
    int32_t register_account = 0;
    int32_t customized_type = 0;
    qel::kx::str_impl* check_url = nullptr;
    qel::kx::str_impl* qel_pwd = nullptr;
    int32_t tel_meeting = 0;
    int32_t video_meeting = 0;
    int32_t hide_forget_pwd = 0;
    int32_t hide_edit_ent_info = 0;
    int32_t hide_main_addrbook = 0;
    int32_t hide_bind_mobile = 0;
    int32_t hide_modify_pwd = 0;
    int32_t hide_feedback = 0;
    int32_t hide_app = 0;
    int32_t hide_photo = 0;
    int32_t hide_todo = 0;
    int32_t hide_vote = 0;
    int32_t hide_publish_notice = 0;
    int32_t hide_share_space = 0;
    int32_t new_tribe = 0;
    int32_t check_send_offline_file = 0;
    int32_t allow_create_ent = 0;
    int32_t allow_join_ent = 0;
    int32_t show_headship = 0;
    int32_t create_ent_page_native = 0;
    int32_t join_ent_page_native = 0;
    int32_t enable_search_roaming = 0;
    int32_t show_chat_water_bg = 0;
    qel::kx::str_impl* office = nullptr;
    int32_t add_ent_op_type = 0;
    int32_t busi_notice_center_top = 0;
    int32_t show_more = 0;
    int32_t unread_msg_remind_def = 0;
    int32_t unread_msg_remind_interval = 0;
};

}  // namespace qel::glb

namespace qel::data {

// The UI settings: one table per section of the UI-settings database, read key by key into a
// qel::glb::ui_settings_record with a default for every key. Used only while enabled.
class ui_config : public irecstore_base {
public:
    virtual bool done() = 0;
    virtual bool set_enabled(bool enabled) = 0;
    // Every member, then the default hot keys of the shared hot-key object.
    virtual bool read_ui(void* record) = 0;
    virtual bool read_chat(void* record) = 0;
    virtual bool read_tribe(void* record) = 0;
    virtual bool read_enterprise(void* record) = 0;
    virtual bool read_status(void* record) = 0;
    virtual bool read_custom(void* record) = 0;
    virtual bool read_browser(void* record) = 0;
    virtual bool read_config(void* record) = 0;
    virtual bool reserved25() = 0;
    // A section outside the seven gives the default without a query; the key is bound.
    virtual int32_t get_int(const wchar_t* section, const wchar_t* key, int32_t fallback) = 0;
    virtual bool read_ui_value(const wchar_t* section, const wchar_t* key, qel::kx::istr** out,
                               const wchar_t* fallback) = 0;
    virtual bool get_string_into(qel::kx::istr* target, const wchar_t* section, const wchar_t* key,
                                 const wchar_t* fallback) = 0;
    virtual std::wstring get_string(const wchar_t* section, const wchar_t* key, const wchar_t* fallback) = 0;
};

}  // namespace qel::data

// The notice store of the business database.
#include "interface/notice_interface.h"  // IWYU pragma: export
