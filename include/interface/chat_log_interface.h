#pragma once

#include <cstdint>

#include "interface/data_interface.h"

// The chat log of the local data store (table chat_log of the user database): one row per
// message, keyed by msgid, grouped into conversations by (chat_type, session_id).
namespace qel::data {

// One chat-log row; callers read and write the members directly.
class ichat_log_info : public qel::kx::interface_base {
public:
    virtual bool clone(ichat_log_info** out) = 0;
    // Copies the values, never the string objects; false for a null source.
    virtual bool copy_from(ichat_log_info* source) = 0;

    int32_t id = 0;
    int32_t chat_type = 0;
    int32_t msg_type = -2;
    int32_t offline = 0;
    int32_t msg_from = 0;
    int32_t is_read = 1;
    int32_t status = 1;
    int64_t msg_datetime = 0;
    qel::kx::istr* msgid = nullptr;
    qel::kx::istr* session_id = nullptr;
    qel::kx::istr* user_id = nullptr;
    qel::kx::istr* user_nickname = nullptr;
    qel::kx::istr* message = nullptr;
    qel::kx::istr* content = nullptr;
};

// Writes are queued to the user write thread (true once queued); reads run at once. Visible rows
// are those whose status is not 0; conversation counts and pages hold visible rows only. Pages
// are numbered from 1; a page size or page below 1 gives false. Record lists hold one reference
// per ichat_log_info and are handed out also when the query fails.
class ichat_log_op : public irecstore_base {
public:
    // One statement per record of `records` (ichat_log_info), queued as one item.
    virtual bool insert(qel::kx::ivec_dll* records) = 0;
    virtual bool insert_2(ichat_log_info* record) = 0;
    virtual bool delete_by_msgid(const wchar_t* msgid) = 0;
    virtual bool delete_by_chat_type_session_id(int32_t chat_type, const wchar_t* session_id) = 0;
    virtual bool delete_all() = 0;
    virtual bool delete_by_msg_type(int32_t msg_type) = 0;
    // Status 0 hides the message and keeps its time; any other status sets both.
    virtual bool update(const wchar_t* msgid, int64_t new_time, int32_t status) = 0;
    virtual bool update_by_msgid(ichat_log_info* record) = 0;

    // Per session_id matching `keyword` ('%' and '_' as wildcards): session_id, chat_type, content,
    // Count, newest group first, at most `limit` groups.
    virtual bool count_search_by_content(const wchar_t* keyword, int32_t limit, isqlite3_table** out) = 0;

    // True with *out untouched when the message is not stored.
    virtual bool get_info_by_msgid(const wchar_t* msgid, ichat_log_info** out) = 0;
    virtual bool fill_info_by_msgid(const wchar_t* msgid, ichat_log_info* record) = 0;
    virtual bool get_by_msgid(const wchar_t* msgid, isqlite3_table** out) = 0;
    // Newest first, at most `limit`; `before` not 0: only messages older than it.
    virtual bool get_by_chat_type_session_id(int32_t chat_type, const wchar_t* session_id, int32_t limit,
                                             isqlite3_table** out, int64_t before) = 0;
    virtual bool count_by_chat_type_session_id(int32_t chat_type, const wchar_t* session_id,
                                               int32_t* out) = 0;
    virtual bool get_session_page(int32_t chat_type, const wchar_t* session_id, int32_t page_size,
                                  int32_t page, qel::kx::ivec_dll** out) = 0;
    virtual bool get_by_chat_type_session_id_page(int32_t chat_type, const wchar_t* session_id,
                                                  int32_t page_size, int32_t page, isqlite3_table** out) = 0;
    // The page of the message among the visible rows in time order; 0 when it is not found.
    virtual int32_t get_page_number_of_msgid(int32_t chat_type, const wchar_t* session_id,
                                             const wchar_t* msgid, int32_t page_size) = 0;

    // Keyword searches below match '%' literally and '_' as any one character.
    virtual bool count_search_by_chat_type_session_id(int32_t chat_type, const wchar_t* session_id,
                                                      int64_t since, const wchar_t* keyword,
                                                      int32_t* out) = 0;
    virtual bool search_session_page(int32_t chat_type, const wchar_t* session_id, int64_t since,
                                     const wchar_t* keyword, int32_t page_size, int32_t page,
                                     qel::kx::ivec_dll** out) = 0;
    virtual bool search_by_chat_type_session_id_page(int32_t chat_type, const wchar_t* session_id,
                                                     int64_t since, const wchar_t* keyword, int32_t page_size,
                                                     int32_t page, isqlite3_table** out) = 0;
    virtual bool count_search_by_content_2(const wchar_t* keyword, int32_t* out) = 0;
    virtual bool search_all_page(const wchar_t* keyword, int32_t page_size, int32_t page,
                                 qel::kx::ivec_dll** out) = 0;
    virtual bool search_by_content_page(const wchar_t* keyword, int32_t page_size, int32_t page,
                                        isqlite3_table** out) = 0;

    // `before` -1: no time bound. Newest first unless `oldest_first`.
    virtual bool get_by_chat_type_session_id_order_msg_datetime_2(int32_t chat_type,
                                                                  const wchar_t* session_id, int64_t before,
                                                                  int32_t limit, bool oldest_first,
                                                                  qel::kx::ivec_dll** out) = 0;
    // The page and position (from 1) of the first message at or after `from`, when a message lies
    // strictly between `from` and `to`.
    virtual bool locate_session_page_by_time(int32_t chat_type, const wchar_t* session_id, int64_t from,
                                             int64_t to, int32_t page_size, int32_t* page, int32_t* position,
                                             isqlite3_table** out) = 0;

    virtual bool update_is_read_by_msgid(const wchar_t* msgid, int32_t is_read) = 0;

    // False also for an empty conversation.
    virtual bool get_session_all(int32_t chat_type, const wchar_t* session_id, qel::kx::ivec_dll** out) = 0;
    virtual bool get_by_chat_type_session_id_order_msg_datetime_3(int32_t chat_type,
                                                                  const wchar_t* session_id,
                                                                  isqlite3_table** out) = 0;
    virtual bool locate_session_page_of_msgid(int32_t chat_type, const wchar_t* session_id,
                                              const wchar_t* msgid, int32_t page_size, int32_t* page,
                                              int32_t* position, isqlite3_table** out) = 0;
    virtual bool count_by_chat_type_session_id_order_msg_datetime_2(int32_t chat_type,
                                                                    const wchar_t* session_id, int64_t after,
                                                                    int32_t* out) = 0;
    virtual bool get_by_chat_type_session_id_order_msg_datetime_4(int32_t chat_type,
                                                                  const wchar_t* session_id, int64_t after,
                                                                  isqlite3_table** out) = 0;

    // Message-type queries consider rows of every status.
    virtual bool count_by_msg_type(int32_t msg_type, int32_t* out) = 0;
    virtual bool get_by_msg_type_page(int32_t msg_type, int32_t page_size, int32_t page,
                                      isqlite3_table** out) = 0;
    virtual bool count_search_by_msg_type_msg_datetime(int32_t msg_type, int64_t after,
                                                       const wchar_t* keyword, int32_t* out) = 0;
    virtual bool search_by_msg_type_msg_datetime_page(int32_t msg_type, int64_t after, const wchar_t* keyword,
                                                      int32_t page_size, int32_t page,
                                                      isqlite3_table** out) = 0;
    virtual bool locate_msg_type_page_by_time(int32_t msg_type, int64_t from, int64_t to, int32_t page_size,
                                              int32_t* page, int32_t* position, isqlite3_table** out) = 0;
    virtual bool locate_msg_type_page_of_msgid(int32_t msg_type, const wchar_t* msgid, int32_t page_size,
                                               int32_t* page, int32_t* position, isqlite3_table** out) = 0;
    virtual bool count_by_msg_type_msg_datetime_3(int32_t msg_type, int64_t after, int32_t* out) = 0;
    virtual bool get_by_msg_type_msg_datetime(int32_t msg_type, int64_t after, isqlite3_table** out) = 0;
};

}  // namespace qel::data
