#pragma once

#include "interface/chat_log_interface.h"

namespace qel::data {

class chat_log_info_impl final : public ichat_log_info {
public:
    chat_log_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(ichat_log_info** out) override;
    bool copy_from(ichat_log_info* source) override;

private:
    kx::str_impl msgid_text_;
    kx::str_impl session_id_text_;
    kx::str_impl user_id_text_;
    kx::str_impl user_nickname_text_;
    kx::str_impl message_text_;
    kx::str_impl content_text_;
};

// Table chat_log of the user database. The writes (chat_log_op.cpp) are queued as SQL text with
// quote-doubled texts; the conversation reads (chat_log_reads.cpp) and the searches and
// message-type queries (chat_log_search.cpp) bind their values.
class chat_log_op_impl final : public db_transaction_slots<ichat_log_op> {
public:
    chat_log_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;

    bool insert(kx::ivec_dll* records) override;
    bool insert_2(ichat_log_info* record) override;
    bool delete_by_msgid(const wchar_t* msgid) override;
    bool delete_by_chat_type_session_id(int32_t chat_type, const wchar_t* session_id) override;
    bool delete_all() override;
    bool delete_by_msg_type(int32_t msg_type) override;
    bool update(const wchar_t* msgid, int64_t new_time, int32_t status) override;
    bool update_by_msgid(ichat_log_info* record) override;
    bool count_search_by_content(const wchar_t* keyword, int32_t limit, isqlite3_table** out) override;
    bool get_info_by_msgid(const wchar_t* msgid, ichat_log_info** out) override;
    bool fill_info_by_msgid(const wchar_t* msgid, ichat_log_info* record) override;
    bool get_by_msgid(const wchar_t* msgid, isqlite3_table** out) override;
    bool get_by_chat_type_session_id(int32_t chat_type, const wchar_t* session_id, int32_t limit,
                                     isqlite3_table** out, int64_t before) override;
    bool count_by_chat_type_session_id(int32_t chat_type, const wchar_t* session_id, int32_t* out) override;
    bool get_session_page(int32_t chat_type, const wchar_t* session_id, int32_t page_size, int32_t page,
                          kx::ivec_dll** out) override;
    bool get_by_chat_type_session_id_page(int32_t chat_type, const wchar_t* session_id, int32_t page_size,
                                          int32_t page, isqlite3_table** out) override;
    int32_t get_page_number_of_msgid(int32_t chat_type, const wchar_t* session_id, const wchar_t* msgid,
                                     int32_t page_size) override;
    bool count_search_by_chat_type_session_id(int32_t chat_type, const wchar_t* session_id, int64_t since,
                                              const wchar_t* keyword, int32_t* out) override;
    bool search_session_page(int32_t chat_type, const wchar_t* session_id, int64_t since,
                             const wchar_t* keyword, int32_t page_size, int32_t page,
                             kx::ivec_dll** out) override;
    bool search_by_chat_type_session_id_page(int32_t chat_type, const wchar_t* session_id, int64_t since,
                                             const wchar_t* keyword, int32_t page_size, int32_t page,
                                             isqlite3_table** out) override;
    bool count_search_by_content_2(const wchar_t* keyword, int32_t* out) override;
    bool search_all_page(const wchar_t* keyword, int32_t page_size, int32_t page,
                         kx::ivec_dll** out) override;
    bool search_by_content_page(const wchar_t* keyword, int32_t page_size, int32_t page,
                                isqlite3_table** out) override;
    bool get_by_chat_type_session_id_order_msg_datetime_2(int32_t chat_type, const wchar_t* session_id,
                                                          int64_t before, int32_t limit, bool oldest_first,
                                                          kx::ivec_dll** out) override;
    bool locate_session_page_by_time(int32_t chat_type, const wchar_t* session_id, int64_t from, int64_t to,
                                     int32_t page_size, int32_t* page, int32_t* position,
                                     isqlite3_table** out) override;
    bool update_is_read_by_msgid(const wchar_t* msgid, int32_t is_read) override;
    bool get_session_all(int32_t chat_type, const wchar_t* session_id, kx::ivec_dll** out) override;
    bool get_by_chat_type_session_id_order_msg_datetime_3(int32_t chat_type, const wchar_t* session_id,
                                                          isqlite3_table** out) override;
    bool locate_session_page_of_msgid(int32_t chat_type, const wchar_t* session_id, const wchar_t* msgid,
                                      int32_t page_size, int32_t* page, int32_t* position,
                                      isqlite3_table** out) override;
    bool count_by_chat_type_session_id_order_msg_datetime_2(int32_t chat_type, const wchar_t* session_id,
                                                            int64_t after, int32_t* out) override;
    bool get_by_chat_type_session_id_order_msg_datetime_4(int32_t chat_type, const wchar_t* session_id,
                                                          int64_t after, isqlite3_table** out) override;
    bool count_by_msg_type(int32_t msg_type, int32_t* out) override;
    bool get_by_msg_type_page(int32_t msg_type, int32_t page_size, int32_t page,
                              isqlite3_table** out) override;
    bool count_search_by_msg_type_msg_datetime(int32_t msg_type, int64_t after, const wchar_t* keyword,
                                               int32_t* out) override;
    bool search_by_msg_type_msg_datetime_page(int32_t msg_type, int64_t after, const wchar_t* keyword,
                                              int32_t page_size, int32_t page, isqlite3_table** out) override;
    bool locate_msg_type_page_by_time(int32_t msg_type, int64_t from, int64_t to, int32_t page_size,
                                      int32_t* page, int32_t* position, isqlite3_table** out) override;
    bool locate_msg_type_page_of_msgid(int32_t msg_type, const wchar_t* msgid, int32_t page_size,
                                       int32_t* page, int32_t* position, isqlite3_table** out) override;
    bool count_by_msg_type_msg_datetime_3(int32_t msg_type, int64_t after, int32_t* out) override;
    bool get_by_msg_type_msg_datetime(int32_t msg_type, int64_t after, isqlite3_table** out) override;
};

}  // namespace qel::data
