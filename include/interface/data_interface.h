#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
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
    // Deletes the rows of that user id (queued).
    virtual bool delete_by_user_id(const wchar_t* user_id) = 0;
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

// One message the service pushed (table push_msg_log of the user database).
class ipush_msg_info : public qel::kx::interface_base {
public:
    virtual bool clone(ipush_msg_info** out) = 0;
    virtual bool copy_from(ipush_msg_info* source) = 0;

    qel::kx::istr* title = nullptr;
    qel::kx::istr* content = nullptr;
    qel::kx::istr* url = nullptr;
    qel::kx::istr* param = nullptr;
    int32_t id = 0;
    int32_t type = 0;
    int32_t is_read = 0;
    int64_t datetime = 0;
};

// Writes are queued to the user write thread; reads run at once. Counts are -1 when the query
// fails; paged reads and the locates refuse a page size or page below 1. Tables go to the caller.
class ipush_msg_op : public irecstore_base {
public:
    // The id is drawn when the write runs: the largest plus 1, 100 for an empty table.
    virtual bool insert(ipush_msg_info* record) = 0;
    // Keeps the `count` newest ids.
    virtual bool keep_latest(int32_t count) = 0;
    virtual bool delete_by_id(int32_t id) = 0;
    virtual bool delete_all() = 0;
    virtual bool update(ipush_msg_info* record) = 0;
    // Hands out a new record whatever the result.
    virtual bool get_info(int32_t id, ipush_msg_info** out) = 0;
    virtual bool get_by_id(int32_t id, ipush_msg_info* record) = 0;
    virtual bool get_by_id_2(int32_t id, isqlite3_table** out) = 0;
    // Newest first; `before_id` 0 for no bound.
    virtual bool get_latest(int32_t count, isqlite3_table** out, int32_t before_id) = 0;
    virtual int32_t count_by_datetime(int64_t datetime) = 0;
    virtual int32_t count() = 0;
    virtual int32_t count_by_is_read() = 0;
    // Pages in ascending id order.
    virtual bool get_page(int32_t page_size, int32_t page, isqlite3_table** out) = 0;
    virtual int32_t count_search_by_datetime_content(int64_t datetime, const wchar_t* text) = 0;
    virtual int32_t count_search_by_content(const wchar_t* text) = 0;
    virtual bool search_by_datetime_content_page(int64_t datetime, const wchar_t* text, int32_t page_size,
                                                 int32_t page, isqlite3_table** out) = 0;
    virtual bool search_by_content_page(const wchar_t* text, int32_t page_size, int32_t page,
                                        isqlite3_table** out) = 0;
    virtual bool locate_page_by_datetime(int64_t start, int64_t end, int32_t page_size, int32_t* page,
                                         int32_t* position, isqlite3_table** out) = 0;
    virtual bool update_is_read_by_id(int32_t id, int32_t is_read) = 0;
    virtual bool get_by_datetime(int64_t datetime, isqlite3_table** out) = 0;
    virtual bool get_all(isqlite3_table** out) = 0;
    virtual bool reserved36(int32_t, int32_t) = 0;
    virtual bool locate_page_by_id(int32_t id, int32_t page_size, int32_t* page, int32_t* position,
                                   isqlite3_table** out) = 0;
};

// One file or folder that went through a chat (table receive_file_record of the user database).
class irecv_file_info : public qel::kx::interface_base {
public:
    virtual bool clone(irecv_file_info** out) = 0;
    virtual bool copy_from(irecv_file_info* source) = 0;

    int32_t id = 0;
    int64_t size = 0;
    int32_t is_folder = 0;
    int32_t file_type = 0;
    int32_t trans_flag = 0;
    int32_t retrans = 0;
    int32_t offline = 0;
    int64_t date_time = 0;
    int32_t status = 0;
    qel::kx::istr* file_name = nullptr;
    qel::kx::istr* sender_id = nullptr;
    qel::kx::istr* sender_name = nullptr;
    qel::kx::istr* file_path = nullptr;
    qel::kx::istr* receive_id = nullptr;
    qel::kx::istr* receive_name = nullptr;
    qel::kx::istr* download_path = nullptr;
    qel::kx::istr* msgid = nullptr;
    qel::kx::istr* fileid = nullptr;
};

// Runs at once on the caller's thread. A conversation's rows are those of a peer (sender or
// receiver), a file_type and trans_flag 1. Writes are true when the statement ran; operations
// with an out container or record hand it out before any check.
class irecv_file_record_op : public irecstore_base {
public:
    // A peer-to-peer file_path and every download_path end in "/" once stored.
    virtual bool replace(irecv_file_info* record) = 0;
    virtual bool update_by_id(irecv_file_info* record, int32_t id) = 0;
    virtual bool delete_by_file_name(const wchar_t* peer, int32_t file_type, const wchar_t* file_name) = 0;
    virtual bool delete_by_id(const wchar_t* peer, int32_t file_type, int32_t id) = 0;
    virtual bool delete_by_fileid(const wchar_t* fileid) = 0;
    virtual bool delete_by_msgid(const wchar_t* msgid) = 0;
    virtual bool delete_by_file_names(const wchar_t* peer, int32_t file_type,
                                      qel::kx::ivec_str* file_names) = 0;
    virtual bool delete_by_ids(const wchar_t* peer, int32_t file_type, qel::kx::ivec_uint32* ids) = 0;
    virtual bool delete_all() = 0;
    virtual bool delete_by_peer(const wchar_t* peer, int32_t file_type) = 0;
    virtual bool get_records_by_user_id(const wchar_t* peer, int32_t file_type, qel::kx::ivec_dll** out) = 0;
    virtual bool count_by_peer(const wchar_t* peer, int32_t file_type, int32_t* count) = 0;
    // Newest date_time first; false for a page size or page below 1.
    virtual bool get_page_by_peer(const wchar_t* peer, int32_t file_type, int32_t page_size, int32_t page,
                                  qel::kx::ivec_dll** out) = 0;
    virtual bool count_search_by_peer(const wchar_t* peer, int32_t file_type, const wchar_t* text,
                                      int32_t* count) = 0;
    virtual bool search_page_by_peer(const wchar_t* peer, int32_t file_type, const wchar_t* text,
                                     int32_t page_size, int32_t page, qel::kx::ivec_dll** out) = 0;
    virtual bool get_by_fileid(const wchar_t* fileid, irecv_file_info** out) = 0;
    virtual bool update_download_path_by_id(int32_t id, const wchar_t* download_path) = 0;
    virtual bool update_status(const wchar_t* fileid, int64_t date_time, int32_t status) = 0;
    // 0 when no row has the fileid.
    virtual int32_t read_status(const wchar_t* fileid) = 0;
    // Rows with trans_flag 0, retrans 1 and offline 0, newest first; the caller releases the table.
    virtual bool get_resendable_by_sender(const wchar_t* sender_id, int32_t is_folder, int32_t limit,
                                          isqlite3_table** out) = 0;
};

// The icon of a message type of the business-notice centre (table busi_notice_msgtype_icon).
class ibusi_notice_msgtype_info : public qel::kx::interface_base {
public:
    virtual bool clone(ibusi_notice_msgtype_info** out) = 0;
    virtual bool copy_from(ibusi_notice_msgtype_info* source) = 0;

    qel::kx::istr* msg_type = nullptr;
    qel::kx::istr* msg_type_icon_url = nullptr;
    qel::kx::istr* msg_type_icon_file_name = nullptr;
};

// One notice of the business-notice centre (table busi_notice_center of the user database).
class ibusi_notice_info : public qel::kx::interface_base {
public:
    virtual bool clone(ibusi_notice_info** out) = 0;
    // Keeps this record's unread_count.
    virtual bool copy_from(ibusi_notice_info* source) = 0;

    qel::kx::istr* notify_id = nullptr;
    qel::kx::istr* msg_type = nullptr;
    qel::kx::istr* busi_id = nullptr;
    qel::kx::istr* user_id = nullptr;
    qel::kx::istr* user_name = nullptr;
    qel::kx::istr* msg_type_img_url = nullptr;
    qel::kx::istr* title = nullptr;
    qel::kx::istr* content = nullptr;
    qel::kx::istr* image_face_url = nullptr;
    qel::kx::istr* image_face_file_name = nullptr;
    qel::kx::istr* detail_url = nullptr;
    qel::kx::istr* enter_name = nullptr;
    int64_t send_time = 0;
    int32_t ui_type = 0;
    int32_t att_num = 0;
    int32_t reply = 0;
    int32_t enter_id = 0;
    int32_t has_sub = 0;
    int32_t is_read = 0;
    // Not stored: the unread count of the notice's message type, set by the reader.
    int32_t unread_count = 0;
    int32_t pub_flag = 0;
};

// One child item of a notice (table busi_notice_center_child).
class ibusi_notice_child_info : public qel::kx::interface_base {
public:
    virtual bool clone(ibusi_notice_child_info** out) = 0;
    virtual bool copy_from(ibusi_notice_child_info* source) = 0;

    qel::kx::istr* notify_id = nullptr;
    qel::kx::istr* subject = nullptr;
    qel::kx::istr* image_url = nullptr;
    qel::kx::istr* image_file_name = nullptr;
    qel::kx::istr* detail_url = nullptr;
    int32_t child_index = 0;
    int64_t send_time = 0;
};

// The business-notice centre on the user database. Writes are queued to the user write thread
// (true once queued); reads hand the result table to the caller, newest send_time first. A null
// key gives false (0 for the counts) and does nothing; counts are -1 when the query fails.
class ibusi_notice_center : public irecstore_base {
public:
    virtual bool replace_busi_notice_msgtype_icon(ibusi_notice_msgtype_info* record) = 0;
    virtual bool replace_busi_notice_center_child(ibusi_notice_child_info* record) = 0;
    virtual bool replace(ibusi_notice_info* record) = 0;
    // Hands out a new record (empty without a row) once the type is not null.
    virtual bool get_busi_notice_msgtype_icon_by_msg_type(const wchar_t* msg_type,
                                                          ibusi_notice_msgtype_info** out) = 0;
    virtual bool count_busi_notice_msgtype_icon_by_msg_type(const wchar_t* msg_type) = 0;
    virtual bool count_by_msg_type_pub_flag(const wchar_t* msg_type) = 0;
    // The newest notice of every message type.
    virtual bool get_by_msg_type_send_time(isqlite3_table** out) = 0;
    // A limit below 1 reads every row.
    virtual bool get_by_msg_type(const wchar_t* msg_type, int32_t limit, isqlite3_table** out) = 0;
    virtual bool get_by_msg_type_send_time_order_send_time(const wchar_t* msg_type, int64_t before,
                                                           int32_t limit, isqlite3_table** out) = 0;
    // In child_index order.
    virtual bool get_busi_notice_center_child_by_notify_id(const wchar_t* notify_id,
                                                           isqlite3_table** out) = 0;
    virtual int32_t count_by_msg_type_is_read(const wchar_t* msg_type) = 0;
    virtual bool update_is_read_by_notify_id(const wchar_t* notify_id, int32_t is_read) = 0;
    // The newest notice of each business object of the type; a limit below 1 reads every row.
    virtual bool get_by_msg_type_order_send_time(const wchar_t* msg_type, int32_t limit,
                                                 isqlite3_table** out) = 0;
    // The notices of the type older than `before` that are the newest of their business object.
    virtual bool get_by_busi_id_send_time(const wchar_t* msg_type, int64_t before, int32_t limit,
                                          isqlite3_table** out) = 0;
    virtual bool update_is_read_by_msg_type(const wchar_t* msg_type, int32_t is_read) = 0;
    virtual bool update_is_read_by_msg_type_busi_id(const wchar_t* msg_type, const wchar_t* busi_id,
                                                    int32_t is_read) = 0;
    virtual int32_t count_by_msg_type_busi_id(const wchar_t* msg_type, const wchar_t* busi_id) = 0;
    virtual int32_t count_by_is_read() = 0;
};

// One enterprise of the directory (table ent_info of the enterprise database).
class idata_enterprise_info : public qel::kx::interface_base {
public:
    virtual bool clone(idata_enterprise_info** out) = 0;
    virtual bool copy_from(idata_enterprise_info* source) = 0;

    int32_t ent_id = -1;
    int32_t userCreateNumber = 0;
    int32_t industry_id = 0;
    int32_t certificate = 0;
    int32_t version = -1;
    int32_t openIvitation = 0;
    int32_t openInformation = -1;
    int32_t state = 0;
    qel::kx::istr* full_name = nullptr;
    qel::kx::istr* short_name = nullptr;
    qel::kx::istr* synopsis = nullptr;
    qel::kx::istr* address = nullptr;
    qel::kx::istr* postcode = nullptr;
    qel::kx::istr* email = nullptr;
    qel::kx::istr* contact = nullptr;
    qel::kx::istr* telno = nullptr;
    qel::kx::istr* faxno = nullptr;
    qel::kx::istr* website = nullptr;
    qel::kx::istr* billnbr = nullptr;
    qel::kx::istr* sid = nullptr;
    qel::kx::istr* extend = nullptr;
    int32_t joinTime = 0;
};

// One department (table depart_info), addressed by ent_id and depart_id.
class idata_depart_info : public qel::kx::interface_base {
public:
    virtual bool clone(idata_depart_info** out) = 0;
    virtual bool copy_from(idata_depart_info* source) = 0;

    int32_t ent_id = 0;
    int32_t orders = 0;
    qel::kx::istr* depart_id = nullptr;
    qel::kx::istr* parent_id = nullptr;
    qel::kx::istr* name = nullptr;
    qel::kx::istr* synopsis = nullptr;
};

// One membership of a user in an enterprise (table ent_member), addressed by ent_id and user_id.
class idata_enterprise_member : public qel::kx::interface_base {
public:
    virtual bool clone(idata_enterprise_member** out) = 0;
    virtual bool copy_from(idata_enterprise_member* source) = 0;

    int32_t ent_id = 0;
    qel::kx::istr* user_id = nullptr;
    qel::kx::istr* real_name = nullptr;
    qel::kx::istr* mobile = nullptr;
    qel::kx::istr* tel_fix = nullptr;
    qel::kx::istr* tel_office = nullptr;
    qel::kx::istr* faxno = nullptr;
    qel::kx::istr* email = nullptr;
    qel::kx::istr* staffid = nullptr;
    qel::kx::istr* extend = nullptr;
    int32_t identity = -1;
    // The callers' own value: copied with the record, never stored.
    int64_t user_data = 0;
};

// One place of a user in a department (table depart_member). `identity` is the low 16 bits of
// the stored value.
class idata_depart_member : public qel::kx::interface_base {
public:
    virtual bool clone(idata_depart_member** out) = 0;
    virtual bool copy_from(idata_depart_member* source) = 0;

    int32_t ent_id = 0;
    int32_t orders = 0;
    uint16_t identity = 0;
    qel::kx::istr* position = nullptr;
    qel::kx::istr* depart_id = nullptr;
    qel::kx::istr* user_id = nullptr;
};

struct qel_param_name_idepart_info_list_t {
    static constexpr const wchar_t* text = L"idepart_info_list";
};
struct qel_param_name_ienterprise_member_list_t {
    static constexpr const wchar_t* text = L"ienterprise_member_list";
};
struct qel_param_name_idepart_member_list_t {
    static constexpr const wchar_t* text = L"idepart_member_list";
};

// Record lists holding one reference per record.
using idepart_info_list = qel::kx::idll_container<qel_param_name_idepart_info_list_t,
                                                  std::vector<idata_depart_info*>, idata_depart_info*>;
using ienterprise_member_list =
    qel::kx::idll_container<qel_param_name_ienterprise_member_list_t, std::vector<idata_enterprise_member*>,
                            idata_enterprise_member*>;
using idepart_member_list = qel::kx::idll_container<qel_param_name_idepart_member_list_t,
                                                    std::vector<idata_depart_member*>, idata_depart_member*>;

// Callers' own containers, filled in place; the records put in belong to the caller.
using depart_infos_by_parent = std::unordered_multimap<std::wstring, idata_depart_info*>;
using depart_members_by_depart = std::unordered_multimap<std::wstring, idata_depart_member*>;
using ent_members_by_user = std::unordered_map<std::wstring, idata_enterprise_member*>;

// The enterprise directory on the enterprise database: ent_info, depart_info, ent_member and
// depart_member. Reads and batch writes run at once; single writes and deletes are queued to the
// enterprise write thread (true once queued). Every operation answers false while the store holds
// no enterprise database.
class ienterprise_op : public irecstore_base {
public:
    virtual bool get_depart_info(std::unordered_map<int32_t, depart_infos_by_parent>& into) = 0;
    virtual bool get_depart_info_order_ent_id(isqlite3_stmt** statement, isqlite3_query** query) = 0;
    virtual bool get_depart_member(std::unordered_map<int32_t, depart_members_by_depart>& into) = 0;
    virtual bool get_depart_member_order_ent_id(isqlite3_stmt** statement, isqlite3_query** query) = 0;
    virtual bool get_ent_member(std::unordered_map<int32_t, ent_members_by_user>& into) = 0;
    virtual bool get_ent_member_order_ent_id(isqlite3_stmt** statement, isqlite3_query** query) = 0;
    // At once; false when the statement fails.
    virtual bool replace_ent_info(idata_enterprise_info* record) = 0;
    // A row that fails is logged and skipped; false only for a null or empty list or a statement
    // that cannot be prepared. With `transaction` the batch runs in one transaction.
    virtual bool insert_ents(qel::kx::ivec_dll* records, bool transaction) = 0;
    virtual bool update_ent_info_by_ent_id(idata_enterprise_info* record) = 0;
    virtual bool get_ent_info_by_ent_id(int32_t ent_id, idata_enterprise_info** out) = 0;
    virtual bool get_ent_info(qel::kx::ivec_dll** out) = 0;
    virtual bool get_ent_info_2(isqlite3_table** out) = 0;
    virtual bool delete_ent_info_by_ent_id(int32_t ent_id) = 0;
    virtual bool delete_ent_info() = 0;
    virtual bool get_ent_versions(qel::kx::iint2int_map** out) = 0;
    // -1 without a row, 0 for a NULL version.
    virtual bool get_ent_version(int32_t ent_id, int32_t* version) = 0;
    virtual bool insert_depart_id(idata_depart_info* record) = 0;
    virtual bool insert_departs(qel::kx::ivec_dll* records) = 0;
    virtual bool update_depart_info_by_depart_id_ent_id(idata_depart_info* record) = 0;
    virtual bool get_depart_info_by_depart_id_ent_id(int32_t ent_id, int32_t depart_id,
                                                     idata_depart_info** out) = 0;
    virtual bool get_depart_info_by_ent_id(int32_t ent_id, qel::kx::istr2dll_multimap** out) = 0;
    virtual bool get_depart_info_by_ent_id_order_parent_id(int32_t ent_id, isqlite3_table** out) = 0;
    virtual bool get_depart_info_order_ent_id_2(isqlite3_table** out) = 0;
    virtual bool get_depart_info_by_ent_id_2(int32_t ent_id, depart_infos_by_parent& into) = 0;
    virtual bool get_depart_info_by_ent_id_order_parent_id_2(int32_t ent_id, idepart_info_list** out) = 0;
    virtual bool get_depart_info_by_parent_id_ent_id(int32_t ent_id, int32_t parent_id,
                                                     qel::kx::ivec_dll** out) = 0;
    virtual bool get_depart_info_by_parent_id_ent_id_order_orders(int32_t ent_id, int32_t parent_id,
                                                                  isqlite3_table** out) = 0;
    virtual bool delete_depart_info_by_ent_id_depart_id(int32_t ent_id, const wchar_t* depart_id) = 0;
    virtual bool delete_depart_info_by_ent_id(int32_t ent_id) = 0;
    virtual bool delete_depart_info() = 0;
    virtual bool replace_ent_member(idata_enterprise_member* record) = 0;
    virtual bool insert_ent_members(qel::kx::ivec_dll* records) = 0;
    virtual bool update_ent_member_by_ent_id_user_id(idata_enterprise_member* record) = 0;
    virtual bool get_ent_member_by_user_id_ent_id(int32_t ent_id, const wchar_t* user_id,
                                                  idata_enterprise_member** out) = 0;
    virtual bool get_ent_member_by_ent_id(int32_t ent_id, qel::kx::ivec_dll** out) = 0;
    // One entry per user: the first row read.
    virtual bool get_ent_member_2(qel::kx::istr2dll_map** out) = 0;
    virtual bool get_ent_member_by_ent_id_2(int32_t ent_id, isqlite3_table** out) = 0;
    virtual bool get_ent_member_3(isqlite3_table** out) = 0;
    virtual bool ReadEnterMembers(int32_t ent_id, ent_members_by_user& into) = 0;
    virtual bool ReadEnterMembers(int32_t ent_id, ienterprise_member_list** out) = 0;
    virtual bool delete_ent_member_by_ent_id_user_id(int32_t ent_id, const wchar_t* user_id) = 0;
    virtual bool delete_ent_member_by_ent_id(int32_t ent_id) = 0;
    virtual bool delete_ent_member() = 0;
    virtual bool insert_depart_member_id(idata_depart_member* record) = 0;
    virtual bool insert_depart_members(qel::kx::ivec_dll* records) = 0;
    virtual bool update_depart_member_by_user_id_depart_id(idata_depart_member* record) = 0;
    virtual bool get_depart_member_by_depart_id(const wchar_t* depart_id, qel::kx::ivec_dll** out) = 0;
    virtual bool get_depart_member_order_depart_id(qel::kx::istr2dll_multimap** out) = 0;
    virtual bool get_depart_member_by_ent_id(int32_t ent_id, isqlite3_table** out) = 0;
    virtual bool get_depart_member_order_depart_id_2(isqlite3_table** out) = 0;
    virtual bool read_depart_member(int32_t ent_id, depart_members_by_depart& into) = 0;
    virtual bool read_depart_member(int32_t ent_id, idepart_member_list** out) = 0;
    virtual bool delete_depart_member_by_ent_id_user_id(int32_t ent_id, const wchar_t* depart_id,
                                                        const wchar_t* user_id) = 0;
    virtual bool delete_depart_member_by_depart_id(const wchar_t* depart_id) = 0;
    virtual bool delete_depart_member() = 0;
    virtual bool delete_depart_member_by_ent_id_user_id_2(int32_t ent_id, const wchar_t* user_id) = 0;
    virtual bool delete_depart_member_by_ent_id_depart_id(int32_t ent_id, const wchar_t* depart_id) = 0;
    virtual bool delete_depart_member_by_ent_id(int32_t ent_id) = 0;
    // At once and in one transaction: false, nothing deleted, when a delete fails.
    virtual bool delete_enterprise(int32_t ent_id, bool with_members) = 0;
    virtual bool delete_members_and_departs() = 0;
};

}  // namespace qel::data

// The notice store of the business database.
#include "interface/notice_interface.h"  // IWYU pragma: export

namespace qel::data {

// One user (table user_info of the user database). Callers read and write the members directly;
// the reserved members travel with the record but are never stored.
class iuser_info : public qel::kx::interface_base {
public:
    virtual bool clone(iuser_info** out) = 0;
    // False for a null source; texts are copied into this record's own text objects.
    virtual bool copy_from(iuser_info* source) = 0;
    virtual void reserved13(int32_t) = 0;
    virtual int32_t reserved14() = 0;

    qel::kx::istr* user_id = nullptr;
    qel::kx::istr* nickname = nullptr;
    qel::kx::istr* byname = nullptr;
    qel::kx::istr* remark = nullptr;
    qel::kx::istr* email = nullptr;
    qel::kx::istr* tel_fix_home = nullptr;
    qel::kx::istr* face_url = nullptr;
    qel::kx::istr* bind_mobile = nullptr;
    qel::kx::istr* birthday = nullptr;
    qel::kx::istr* reserved_text1 = nullptr;
    int32_t reserved_int = 0;
    int32_t sex = 0;
    int32_t province_id = 0;
    int32_t city_id = 0;
    int32_t auth = 1;
    int32_t info_version = 0;
    int32_t buddy_list_version = 0;
    int32_t update_srv = 0;
    int64_t info_update_time = 0;
    qel::kx::istr* reserved_text2 = nullptr;
    qel::kx::istr* reserved_text3 = nullptr;
};

// Users, friends, friend groups and the online-notification list of the user database. Reads and
// the batch insert run at once; other writes are queued to the user write thread.
class iuser_op : public irecstore_base {
public:
    virtual bool insert(qel::kx::ivec_dll* records, bool transaction) = 0;
    virtual bool replace_user_info(iuser_info* record) = 0;
    virtual bool delete_user_info_by_user_id(const wchar_t* user_id) = 0;
    virtual bool delete_user_info() = 0;
    // Inserts the user when it has no row.
    virtual bool update_user_info_by_user_id(iuser_info* record) = 0;
    // False for a user without a row.
    virtual bool update_user_info_face_url_by_user_id(const wchar_t* user_id, const wchar_t* face_url) = 0;
    virtual bool count_user_info_by_user_id(const wchar_t* user_id, bool* exists) = 0;
    // True with a default record (empty user_id, auth 1) for an unknown id.
    virtual bool get_user_info_by_user_id(const wchar_t* user_id, iuser_info** out) = 0;
    virtual bool get_user_info(qel::kx::ivec_dll** out) = 0;
    virtual bool get_user_info_map(std::unordered_map<std::wstring, iuser_info*>* map) = 0;
    virtual bool clean_user_buddy_info(const wchar_t* user_id) = 0;
    virtual bool insert_buddy(const wchar_t* user_id, const wchar_t* group_name) = 0;
    virtual bool buddy_del(const wchar_t* user_id) = 0;
    virtual bool delete_buddy() = 0;
    virtual bool get_buddy_by_group_name(const wchar_t* group_name, qel::kx::ivec_str** out) = 0;
    // Friend to group name; a friend in two groups keeps the first row's.
    virtual bool get_buddy(qel::kx::istr2str_map** out) = 0;
    virtual bool insert_buddy_group(int32_t group_id, const wchar_t* group_name) = 0;
    virtual bool delete_buddy_group_by_group_name(const wchar_t* group_name) = 0;
    virtual bool delete_buddy_group() = 0;
    virtual bool update_buddy_group_group_name_by_group_name(const wchar_t* old_name,
                                                             const wchar_t* new_name) = 0;
    virtual bool get_buddy_group(qel::kx::istr2int_map** out) = 0;
    virtual bool insert_online_notify(const wchar_t* user_id, const wchar_t* nickname) = 0;
    virtual bool delete_online_notify_by_user_id(const wchar_t* user_id) = 0;
    virtual bool delete_online_notify() = 0;
    virtual bool delete_online_notify_by_user_ids(qel::kx::ivec_str* user_ids) = 0;
    virtual bool get_online_notify(qel::kx::istr2str_map** out) = 0;
};

}  // namespace qel::data
