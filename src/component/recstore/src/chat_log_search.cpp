// The chat log's keyword searches and message-type queries; they consider rows of every status.
#include "recstore/chat_log_op.h"
#include "recstore/chat_log_query.h"
#include "recstore/databases.h"

namespace qel::data {

using namespace recstore::chat_log_query;

namespace {

row_set matching(const wchar_t* keyword) {
    return {"content like ? escape '\\'", {keyword_pattern(keyword)}};
}

row_set in_conversation_since(int32_t chat_type, const wchar_t* session_id, int64_t since,
                              const wchar_t* keyword) {
    return conversation(chat_type, session_id, false)
        .and_also("msg_datetime >= ? and content like ? escape '\\'", {since, keyword_pattern(keyword)});
}

row_set of_type(int32_t msg_type) {
    return {"msg_type = ?", {msg_type}};
}

row_set of_type_after(int32_t msg_type, int64_t after, const wchar_t* keyword) {
    return of_type(msg_type).and_also("msg_datetime > ? and content like ? escape '\\'",
                                      {after, keyword_pattern(keyword)});
}

}  // namespace

bool chat_log_op_impl::count_search_by_content(const wchar_t* keyword, int32_t limit, isqlite3_table** out) {
    // The groups hold each match's conversation, time and id (the bare id is the newest row's, the
    // one max() picks); the newest row's content is read once per conversation. Grouping the whole
    // matches put every match's content through the sorter.
    return recstore::bound_table(
        recstore::databases().user,
        "select c.session_id, c.chat_type, c.content, g.Count, g.newest from (select id, count(*) as Count, "
        "max(msg_datetime) as newest from chat_log where content like ? group by session_id) g inner join "
        "chat_log c on c.id = g.id order by g.newest desc limit ?",
        {L"%" + std::wstring(keyword ? keyword : L"") + L"%", limit},
        {"session_id", "chat_type", "content", "Count", "newest"}, out);
}

bool chat_log_op_impl::count_search_by_chat_type_session_id(int32_t chat_type, const wchar_t* session_id,
                                                            int64_t since, const wchar_t* keyword,
                                                            int32_t* out) {
    return count(in_conversation_since(chat_type, session_id, since, keyword), out);
}

bool chat_log_op_impl::search_session_page(int32_t chat_type, const wchar_t* session_id, int64_t since,
                                           const wchar_t* keyword, int32_t page_size, int32_t page_number,
                                           kx::ivec_dll** out) {
    return list_of(out, [&](isqlite3_table** table) {
        return search_by_chat_type_session_id_page(chat_type, session_id, since, keyword, page_size,
                                                   page_number, table);
    });
}

bool chat_log_op_impl::search_by_chat_type_session_id_page(int32_t chat_type, const wchar_t* session_id,
                                                           int64_t since, const wchar_t* keyword,
                                                           int32_t page_size, int32_t page_number,
                                                           isqlite3_table** out) {
    return page(in_conversation_since(chat_type, session_id, since, keyword), page_size, page_number, out);
}

bool chat_log_op_impl::count_search_by_content_2(const wchar_t* keyword, int32_t* out) {
    return count(matching(keyword), out);
}

bool chat_log_op_impl::search_all_page(const wchar_t* keyword, int32_t page_size, int32_t page_number,
                                       kx::ivec_dll** out) {
    return list_of(out, [&](isqlite3_table** table) {
        return search_by_content_page(keyword, page_size, page_number, table);
    });
}

bool chat_log_op_impl::search_by_content_page(const wchar_t* keyword, int32_t page_size, int32_t page_number,
                                              isqlite3_table** out) {
    return page(matching(keyword), page_size, page_number, out);
}

bool chat_log_op_impl::count_by_msg_type(int32_t msg_type, int32_t* out) {
    return count(of_type(msg_type), out);
}

bool chat_log_op_impl::get_by_msg_type_page(int32_t msg_type, int32_t page_size, int32_t page_number,
                                            isqlite3_table** out) {
    return page(of_type(msg_type), page_size, page_number, out);
}

bool chat_log_op_impl::count_search_by_msg_type_msg_datetime(int32_t msg_type, int64_t after,
                                                             const wchar_t* keyword, int32_t* out) {
    return count(of_type_after(msg_type, after, keyword), out);
}

bool chat_log_op_impl::search_by_msg_type_msg_datetime_page(int32_t msg_type, int64_t after,
                                                            const wchar_t* keyword, int32_t page_size,
                                                            int32_t page_number, isqlite3_table** out) {
    return page(of_type_after(msg_type, after, keyword), page_size, page_number, out);
}

bool chat_log_op_impl::locate_msg_type_page_by_time(int32_t msg_type, int64_t from, int64_t to,
                                                    int32_t page_size, int32_t* page_number,
                                                    int32_t* position, isqlite3_table** out) {
    int32_t between = 0;
    if (!count(of_type(msg_type).and_also("msg_datetime > ? and msg_datetime < ?", {from, to}), &between) ||
        between <= 0)
        return false;
    return locate(of_type(msg_type), from, page_size, page_number, position, out);
}

bool chat_log_op_impl::locate_msg_type_page_of_msgid(int32_t msg_type, const wchar_t* msgid,
                                                     int32_t page_size, int32_t* page_number,
                                                     int32_t* position, isqlite3_table** out) {
    if (!recstore::databases().user) return false;
    return locate(of_type(msg_type), time_of(msgid), page_size, page_number, position, out);
}

bool chat_log_op_impl::count_by_msg_type_msg_datetime_3(int32_t msg_type, int64_t after, int32_t* out) {
    return count(of_type(msg_type).and_also("msg_datetime > ?", {after}), out);
}

bool chat_log_op_impl::get_by_msg_type_msg_datetime(int32_t msg_type, int64_t after, isqlite3_table** out) {
    return select(of_type(msg_type).and_also("msg_datetime > ?", {after}), " order by msg_datetime", {}, out);
}

}  // namespace qel::data
