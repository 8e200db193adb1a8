// The conversation reads of the chat log: one message, the newest messages, pages and locating.
#include "recstore/chat_log_op.h"
#include "recstore/chat_log_query.h"
#include "recstore/databases.h"

namespace qel::data {

using namespace recstore::chat_log_query;
using recstore::sql_values;

namespace {

std::wstring text_of(const wchar_t* text) {
    return text ? text : L"";
}

// True with `found` false when the message is not stored.
bool read_message(const wchar_t* msgid, ichat_log_info* record, bool* found) {
    isqlite3_table* table = nullptr;
    if (!select({"msgid = ?", {text_of(msgid)}}, "", {}, &table)) return false;
    kx::iface_holder<isqlite3_table> held(table);
    *found = table->row_count() > 0;
    if (*found) fill_record(table, record, true);
    return true;
}

}  // namespace

bool chat_log_op_impl::get_info_by_msgid(const wchar_t* msgid, ichat_log_info** out) {
    if (!out) return false;
    kx::iface_holder<ichat_log_info> record(new chat_log_info_impl);
    bool found = false;
    if (!read_message(msgid, record.get(), &found)) return false;
    if (found) {
        *out = record.get();
        record.get()->add_ref();
    }
    return true;
}

bool chat_log_op_impl::fill_info_by_msgid(const wchar_t* msgid, ichat_log_info* record) {
    if (!record) return false;
    chat_log_info_impl read;
    bool found = false;
    if (!read_message(msgid, &read, &found)) return false;
    if (found) record->copy_from(&read);
    return true;
}

bool chat_log_op_impl::get_by_msgid(const wchar_t* msgid, isqlite3_table** out) {
    return select({"msgid = ?", {text_of(msgid)}}, "", {}, out);
}

bool chat_log_op_impl::get_by_chat_type_session_id(int32_t chat_type, const wchar_t* session_id,
                                                   int32_t limit, isqlite3_table** out, int64_t before) {
    row_set rows = conversation(chat_type, session_id, false);
    if (before != 0) rows = rows.and_also("msg_datetime < ?", {before});
    return select(rows, " order by msg_datetime desc limit ?", {limit}, out);
}

bool chat_log_op_impl::count_by_chat_type_session_id(int32_t chat_type, const wchar_t* session_id,
                                                     int32_t* out) {
    return count(conversation(chat_type, session_id, true), out);
}

bool chat_log_op_impl::get_session_page(int32_t chat_type, const wchar_t* session_id, int32_t page_size,
                                        int32_t page, kx::ivec_dll** out) {
    return list_of(out, [&](isqlite3_table** table) {
        return get_by_chat_type_session_id_page(chat_type, session_id, page_size, page, table);
    });
}

bool chat_log_op_impl::get_by_chat_type_session_id_page(int32_t chat_type, const wchar_t* session_id,
                                                        int32_t page_size, int32_t page_number,
                                                        isqlite3_table** out) {
    return page(conversation(chat_type, session_id, true), page_size, page_number, out);
}

int32_t chat_log_op_impl::get_page_number_of_msgid(int32_t chat_type, const wchar_t* session_id,
                                                   const wchar_t* msgid, int32_t page_size) {
    if (page_size < 1) return 0;
    // Counted among the visible rows, as the pages hold them.
    const row_set visible = conversation(chat_type, session_id, true);
    isqlite3_table* table = nullptr;
    if (!recstore::bound_table(recstore::databases().user,
                               "select msgid from chat_log where " + visible.where + " order by msg_datetime",
                               visible.values, {"msgid"}, &table))
        return 0;
    kx::iface_holder<isqlite3_table> held(table);
    const db_row row(table);
    for (int32_t index = 0; table->set_row(index); ++index) {
        if (row.get_string(L"msgid") == text_of(msgid)) return index / page_size + 1;
    }
    return 0;
}

bool chat_log_op_impl::get_by_chat_type_session_id_order_msg_datetime_2(int32_t chat_type,
                                                                        const wchar_t* session_id,
                                                                        int64_t before, int32_t limit,
                                                                        bool oldest_first,
                                                                        kx::ivec_dll** out) {
    row_set rows = conversation(chat_type, session_id, false);
    if (before != -1) rows = rows.and_also("msg_datetime < ?", {before});
    return list_of(
        out,
        [&](isqlite3_table** table) {
            return select(rows, " order by msg_datetime desc limit ?", {limit}, table);
        },
        oldest_first);
}

bool chat_log_op_impl::locate_session_page_by_time(int32_t chat_type, const wchar_t* session_id, int64_t from,
                                                   int64_t to, int32_t page_size, int32_t* page_number,
                                                   int32_t* position, isqlite3_table** out) {
    int32_t between = 0;
    if (!count(conversation(chat_type, session_id, false)
                   .and_also("msg_datetime > ? and msg_datetime < ?", {from, to}),
               &between) ||
        between <= 0)
        return false;
    return locate(conversation(chat_type, session_id, true), from, page_size, page_number, position, out);
}

bool chat_log_op_impl::get_session_all(int32_t chat_type, const wchar_t* session_id, kx::ivec_dll** out) {
    return list_of(out,
                   [&](isqlite3_table** table) {
                       return get_by_chat_type_session_id_order_msg_datetime_3(chat_type, session_id, table);
                   }) &&
           (*out)->size() > 0;
}

bool chat_log_op_impl::get_by_chat_type_session_id_order_msg_datetime_3(int32_t chat_type,
                                                                        const wchar_t* session_id,
                                                                        isqlite3_table** out) {
    return select(conversation(chat_type, session_id, false), " order by msg_datetime", {}, out);
}

bool chat_log_op_impl::locate_session_page_of_msgid(int32_t chat_type, const wchar_t* session_id,
                                                    const wchar_t* msgid, int32_t page_size,
                                                    int32_t* page_number, int32_t* position,
                                                    isqlite3_table** out) {
    if (!recstore::databases().user) return false;
    return locate(conversation(chat_type, session_id, true), time_of(msgid), page_size, page_number, position,
                  out);
}

bool chat_log_op_impl::count_by_chat_type_session_id_order_msg_datetime_2(int32_t chat_type,
                                                                          const wchar_t* session_id,
                                                                          int64_t after, int32_t* out) {
    return count(conversation(chat_type, session_id, false).and_also("msg_datetime > ?", {after}), out);
}

bool chat_log_op_impl::get_by_chat_type_session_id_order_msg_datetime_4(int32_t chat_type,
                                                                        const wchar_t* session_id,
                                                                        int64_t after, isqlite3_table** out) {
    return select(conversation(chat_type, session_id, false).and_also("msg_datetime > ?", {after}),
                  " order by msg_datetime", {}, out);
}

}  // namespace qel::data
