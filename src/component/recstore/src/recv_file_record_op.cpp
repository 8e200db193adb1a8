#include "recstore/recv_file_record_op.h"

#include <string>

#include "framework/text.h"
#include "interface/container_impl.h"
#include "interface/log_interface.h"
#include "recstore/bound_sql.h"
#include "recstore/databases.h"
#include "recstore/sql_helpers.h"

namespace qel::data {
namespace {

isqlite3_db* user_db() {
    return recstore::databases().user;
}

// A write is a success when the statement ran, whether or not a row changed.
bool write(const std::string& sql, const recstore::sql_values& values) {
    return recstore::bound_exec(user_db(), sql.c_str(), values) >= 0;
}

bool is_empty(const wchar_t* text) {
    return !text || !*text;
}

// The columns a record reads, in the order read_record takes them.
constexpr const char* kRecordColumns =
    "select id, size, is_folder, file_type, trans_flag, status, retrans, offline, date_time, fileid, file_name, "
    "sender_id, sender_name, file_path, receive_id, receive_name, download_path, msgid from receive_file_record ";

// The rows of one conversation, before any further condition.
constexpr const char* kPeerCondition = "where (sender_id=? or receive_id=?) and file_type=? and trans_flag=1";

// A file's record: every state a file reaches is stored as a row of its own (an offer, then its
// download; the table has no key on the file id), so the one written last tells where the file
// stands. A row without a file id is a file of its own. The rows `scope` selects ("where ...")
// that are the record of their file among them; `scope`'s values are bound a second time, after
// the outer statement's own.
std::string latest_of_each_file(const char* scope) {
    return std::string(scope) + " and (fileid = '' or id in (select max(id) from receive_file_record " +
           scope + " group by fileid))";
}

// The look-up of one file: its record, the last of its rows, found in one pass.
constexpr const char* kFileRecord = "where fileid=? order by id desc limit 1";

// The files of one conversation, each as its record. Bound with listed_values.
std::string listed_condition() {
    return latest_of_each_file(kPeerCondition);
}

void read_record(isqlite3_query& row, irecv_file_info* record) {
    record->id = row.get_int(0, 0);
    record->size = row.get_int64(1, 0);
    record->is_folder = row.get_int(2, 0);
    record->file_type = row.get_int(3, 0);
    record->trans_flag = row.get_int(4, 0);
    record->status = row.get_int(5, 0);
    record->retrans = row.get_int(6, 0);
    record->offline = row.get_int(7, 0);
    record->date_time = row.get_int64(8, 0);
    kx::istr* const texts[] = {record->fileid,       record->file_name,     record->sender_id,
                               record->sender_name,  record->file_path,     record->receive_id,
                               record->receive_name, record->download_path, record->msgid};
    int32_t column = 9;
    for (kx::istr* text : texts) text->assign(row.get_text(column++, L""));
}

bool read_records(const std::string& sql, const recstore::sql_values& values, kx::ivec_dll* list) {
    return recstore::bound_query(user_db(), sql.c_str(), values, [list](isqlite3_query& row) {
        auto* record = new recv_file_info_impl;
        read_record(row, record);
        list->push_back(record);
    });
}

recstore::sql_values peer_values(const wchar_t* peer, int32_t file_type) {
    return {std::wstring(peer), std::wstring(peer), int64_t{file_type}};
}

// The values of listed_condition: the conversation's, for its rows and again for their files.
recstore::sql_values listed_values(const wchar_t* peer, int32_t file_type) {
    recstore::sql_values values = peer_values(peer, file_type);
    const recstore::sql_values again = peer_values(peer, file_type);
    values.insert(values.end(), again.begin(), again.end());
    return values;
}

// A folder path ends in a separator; one ending in either kind gets none.
std::wstring as_folder(const wchar_t* path) {
    std::wstring folder = path ? path : L"";
    if (!folder.empty() && folder.back() != L'/' && folder.back() != L'\\') folder += L'/';
    return folder;
}

// The search text matching anywhere in file_name ("%" and "_" in it stay wildcards).
std::wstring name_pattern(const wchar_t* text) {
    return L"%" + std::wstring(text) + L"%";
}

kx::ivec_dll* hand_out_list(kx::ivec_dll** out) {
    if (!out) return nullptr;
    *out = new kx::ivec_dll_impl;
    return *out;
}

bool count_rows(const std::string& sql, const recstore::sql_values& values, int32_t* count) {
    int64_t found = -1;
    const bool ran = recstore::bound_query(user_db(), sql.c_str(), values,
                                           [&found](isqlite3_query& row) { found = row.get_int64(0, 0); });
    const bool counted = ran && found >= 0;
    if (count) *count = counted ? static_cast<int32_t>(found) : 0;
    return counted && count;
}

}  // namespace

recv_file_info_impl::recv_file_info_impl() {
    file_name = &file_name_text_;
    sender_id = &sender_id_text_;
    sender_name = &sender_name_text_;
    file_path = &file_path_text_;
    receive_id = &receive_id_text_;
    receive_name = &receive_name_text_;
    download_path = &download_path_text_;
    msgid = &msgid_text_;
    fileid = &fileid_text_;
}

const wchar_t* recv_file_info_impl::name() {
    return kx::recstore_names::irecv_file_info;
}

bool recv_file_info_impl::clone(irecv_file_info** out) {
    if (!out) return false;
    auto* copy = new recv_file_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool recv_file_info_impl::copy_from(irecv_file_info* source) {
    if (!source) return false;
    id = source->id;
    size = source->size;
    is_folder = source->is_folder;
    file_type = source->file_type;
    trans_flag = source->trans_flag;
    retrans = source->retrans;
    offline = source->offline;
    date_time = source->date_time;
    status = source->status;
    file_name->assign(source->file_name->c_str());
    sender_id->assign(source->sender_id->c_str());
    sender_name->assign(source->sender_name->c_str());
    file_path->assign(source->file_path->c_str());
    receive_id->assign(source->receive_id->c_str());
    receive_name->assign(source->receive_name->c_str());
    download_path->assign(source->download_path->c_str());
    msgid->assign(source->msgid->c_str());
    fileid->assign(source->fileid->c_str());
    return true;
}

recv_file_record_op_impl::recv_file_record_op_impl() : db_transaction_slots(recstore::databases().user) {}

const wchar_t* recv_file_record_op_impl::name() {
    return kx::recstore_names::irecv_file_record_op;
}

bool recv_file_record_op_impl::replace(irecv_file_info* record) {
    if (!user_db() || !record) return false;
    const std::wstring file_path = record->offline == 0 ? as_folder(record->file_path->c_str())
                                                        : std::wstring(record->file_path->c_str());
    return write(
        "replace into receive_file_record (size, is_folder, file_type, trans_flag, status, retrans, offline, "
        "date_time, fileid, file_name, sender_id, sender_name, file_path, receive_id, receive_name, download_path, "
        "msgid) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {record->size, int64_t{record->is_folder}, int64_t{record->file_type}, int64_t{record->trans_flag},
         int64_t{record->status}, int64_t{record->retrans}, int64_t{record->offline}, record->date_time,
         std::wstring(record->fileid->c_str()), std::wstring(record->file_name->c_str()),
         std::wstring(record->sender_id->c_str()), std::wstring(record->sender_name->c_str()), file_path,
         std::wstring(record->receive_id->c_str()), std::wstring(record->receive_name->c_str()),
         as_folder(record->download_path->c_str()), std::wstring(record->msgid->c_str())});
}

bool recv_file_record_op_impl::update_by_id(irecv_file_info* record, int32_t id) {
    if (!user_db() || !record) return false;
    return write(
        "update receive_file_record set file_name=?, file_path=?, sender_id=?, sender_name=?, receive_id=?, "
        "receive_name=?, date_time=?, size=?, is_folder=?, file_type=?, trans_flag=?, status=?, retrans=?, "
        "offline=?, fileid=?, download_path=? where id=?",
        {std::wstring(record->file_name->c_str()), std::wstring(record->file_path->c_str()),
         std::wstring(record->sender_id->c_str()), std::wstring(record->sender_name->c_str()),
         std::wstring(record->receive_id->c_str()), std::wstring(record->receive_name->c_str()),
         record->date_time, record->size, int64_t{record->is_folder}, int64_t{record->file_type},
         int64_t{record->trans_flag}, int64_t{record->status}, int64_t{record->retrans},
         int64_t{record->offline}, std::wstring(record->fileid->c_str()),
         std::wstring(record->download_path->c_str()), int64_t{id}});
}

bool recv_file_record_op_impl::delete_by_file_name(const wchar_t* peer, int32_t file_type,
                                                   const wchar_t* file_name) {
    if (!peer || !file_name) return false;
    recstore::sql_values values = peer_values(peer, file_type);
    values.emplace_back(std::wstring(file_name));
    return write(std::string("delete from receive_file_record ") + kPeerCondition + " and file_name=?",
                 values);
}

bool recv_file_record_op_impl::delete_by_id(const wchar_t* peer, int32_t file_type, int32_t id) {
    if (!peer) return false;
    recstore::sql_values values = peer_values(peer, file_type);
    values.emplace_back(int64_t{id});
    return write(std::string("delete from receive_file_record ") + kPeerCondition + " and id=?", values);
}

bool recv_file_record_op_impl::delete_by_fileid(const wchar_t* fileid) {
    if (!fileid) return false;
    return write("delete from receive_file_record where trans_flag=1 and fileid=?", {std::wstring(fileid)});
}

bool recv_file_record_op_impl::delete_by_msgid(const wchar_t* msgid) {
    if (!msgid) return false;
    return write("delete from receive_file_record where msgid=?", {std::wstring(msgid)});
}

bool recv_file_record_op_impl::delete_by_file_names(const wchar_t* peer, int32_t file_type,
                                                    kx::ivec_str* file_names) {
    if (!peer || !file_names) return false;
    recstore::sql_values values = peer_values(peer, file_type);
    std::string marks;
    for (file_names->move_first(); !file_names->is_end(); file_names->move_next()) {
        marks += marks.empty() ? "?" : ",?";
        values.emplace_back(std::wstring(file_names->get()));
    }
    return write(std::string("delete from receive_file_record ") + kPeerCondition + " and file_name in (" +
                     marks + ")",
                 values);
}

bool recv_file_record_op_impl::delete_by_ids(const wchar_t* peer, int32_t file_type, kx::ivec_uint32* ids) {
    if (!peer || !ids) return false;
    // Numbers are written into the text; an empty list matches no row.
    std::string list;
    for (ids->move_first(); !ids->is_end(); ids->move_next()) {
        list += (list.empty() ? "" : ",") + std::to_string(ids->get());
    }
    return write(
        std::string("delete from receive_file_record ") + kPeerCondition + " and id in (" + list + ")",
        peer_values(peer, file_type));
}

bool recv_file_record_op_impl::delete_all() {
    return write("delete from receive_file_record;", {});
}

bool recv_file_record_op_impl::delete_by_peer(const wchar_t* peer, int32_t file_type) {
    if (!peer) return false;
    return write(std::string("delete from receive_file_record ") + kPeerCondition,
                 peer_values(peer, file_type));
}

bool recv_file_record_op_impl::get_records_by_user_id(const wchar_t* peer, int32_t file_type,
                                                      kx::ivec_dll** out) {
    kx::ivec_dll* const list = hand_out_list(out);
    if (!list || !peer) return false;
    return read_records(kRecordColumns + listed_condition(), listed_values(peer, file_type), list);
}

bool recv_file_record_op_impl::count_by_peer(const wchar_t* peer, int32_t file_type, int32_t* count) {
    if (!peer) {
        if (count) *count = 0;
        return false;
    }
    return count_rows("select count(*) from receive_file_record " + listed_condition(),
                      listed_values(peer, file_type), count);
}

bool recv_file_record_op_impl::count_search_by_peer(const wchar_t* peer, int32_t file_type,
                                                    const wchar_t* text, int32_t* count) {
    if (!peer || !text) {
        if (count) *count = 0;
        return false;
    }
    recstore::sql_values values = listed_values(peer, file_type);
    values.emplace_back(name_pattern(text));
    return count_rows(
        "select count(*) from receive_file_record " + listed_condition() + " and file_name like ?", values,
        count);
}

bool recv_file_record_op_impl::read_page(const wchar_t* peer, int32_t file_type, const wchar_t* pattern,
                                         int32_t page_size, int32_t page, kx::ivec_dll* list) {
    int32_t total = 0;
    const bool counted = pattern ? count_search_by_peer(peer, file_type, pattern, &total)
                                 : count_by_peer(peer, file_type, &total);
    int32_t rows = 0;
    int32_t offset = 0;
    if (!list || !counted || !get_page_range(total, page_size, page, &rows, &offset)) return false;
    recstore::sql_values values = listed_values(peer, file_type);
    if (pattern) values.emplace_back(name_pattern(pattern));
    values.emplace_back(int64_t{rows});
    values.emplace_back(int64_t{offset});
    return read_records(kRecordColumns + listed_condition() + (pattern ? " and file_name like ?" : "") +
                            " order by date_time desc limit ? offset ?",
                        values, list);
}

bool recv_file_record_op_impl::get_page_by_peer(const wchar_t* peer, int32_t file_type, int32_t page_size,
                                                int32_t page, kx::ivec_dll** out) {
    return read_page(peer, file_type, nullptr, page_size, page, hand_out_list(out));
}

bool recv_file_record_op_impl::search_page_by_peer(const wchar_t* peer, int32_t file_type,
                                                   const wchar_t* text, int32_t page_size, int32_t page,
                                                   kx::ivec_dll** out) {
    kx::ivec_dll* const list = hand_out_list(out);
    return text && read_page(peer, file_type, text, page_size, page, list);
}

bool recv_file_record_op_impl::get_by_fileid(const wchar_t* fileid, irecv_file_info** out) {
    if (!out) return false;
    auto* record = new recv_file_info_impl;
    *out = record;
    // No file id names no file: the rows without one are each a file of their own.
    if (is_empty(fileid)) return false;
    bool found = false;
    const bool ran =
        recstore::bound_query(user_db(), (std::string(kRecordColumns) + kFileRecord).c_str(),
                              {std::wstring(fileid)}, [&](isqlite3_query& row) {
                                  read_record(row, record);
                                  found = true;
                              });
    return ran && found;
}

bool recv_file_record_op_impl::update_download_path_by_id(int32_t id, const wchar_t* download_path) {
    if (is_empty(download_path)) return false;
    return write("update receive_file_record set download_path=? where id=?",
                 {std::wstring(download_path), int64_t{id}});
}

bool recv_file_record_op_impl::update_status(const wchar_t* fileid, int64_t date_time, int32_t status) {
    if (is_empty(fileid)) {
        QEL_LOG_ERROR(L"recv_file_record_op_impl::update_status fileId is null or empty!");
        return false;
    }
    return write("update receive_file_record set status=?, date_time=? where fileid=?",
                 {int64_t{status}, date_time, std::wstring(fileid)});
}

int32_t recv_file_record_op_impl::read_status(const wchar_t* fileid) {
    if (is_empty(fileid)) {
        QEL_LOG_ERROR(L"recv_file_record_op_impl::read_status fileId is null or empty!");
        return 0;
    }
    const std::string sql = std::string("select status from receive_file_record ") + kFileRecord;
    int32_t status = 0;
    if (!recstore::bound_query(user_db(), sql.c_str(), {std::wstring(fileid)},
                               [&status](isqlite3_query& row) { status = row.get_int(0, 0); })) {
        QEL_LOG_ERROR(L"recv_file_record_op_impl::read_status exec failed, sql=%s", sql.c_str());
        return 0;
    }
    return status;
}

bool recv_file_record_op_impl::get_resendable_by_sender(const wchar_t* sender_id, int32_t is_folder,
                                                        int32_t limit, isqlite3_table** out) {
    isqlite3_db* const user = user_db();
    if (!user || !out || is_empty(sender_id)) return false;
    // The caller receives a result table, which has no bound form: the id is quote-doubled.
    std::wstring sql;
    kx::format_wstring(
        sql,
        L"select id, file_name, file_path, is_folder from receive_file_record \t\t\t  where "
        L"sender_id = '%ls' and is_folder = %d and file_type=%d and trans_flag = 0 and retrans=1 "
        L"and offline = 0 order by date_time desc limit %d;",
        sql_quoted(sender_id).c_str(), is_folder, 0, limit);
    return user->getTable(sql.c_str(), out);
}

}  // namespace qel::data
