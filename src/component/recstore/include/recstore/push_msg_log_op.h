#pragma once

#include "interface/data_interface.h"

namespace qel::data {

class push_msg_log_info_impl final : public ipush_msg_info {
public:
    push_msg_log_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(ipush_msg_info** out) override;
    bool copy_from(ipush_msg_info* source) override;

private:
    kx::str_impl title_text_;
    kx::str_impl content_text_;
    kx::str_impl url_text_;
    kx::str_impl param_text_;
};

// Table push_msg_log of the user database; writes go through the user write thread.
class push_msg_log_op_impl final : public db_transaction_slots<ipush_msg_op> {
public:
    push_msg_log_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool insert(ipush_msg_info* record) override;
    bool keep_latest(int32_t count) override;
    bool delete_by_id(int32_t id) override;
    bool delete_all() override;
    bool update(ipush_msg_info* record) override;
    bool get_info(int32_t id, ipush_msg_info** out) override;
    bool get_by_id(int32_t id, ipush_msg_info* record) override;
    bool get_by_id_2(int32_t id, isqlite3_table** out) override;
    bool get_latest(int32_t count, isqlite3_table** out, int32_t before_id) override;
    int32_t count_by_datetime(int64_t datetime) override;
    int32_t count() override;
    int32_t count_by_is_read() override;
    bool get_page(int32_t page_size, int32_t page, isqlite3_table** out) override;
    int32_t count_search_by_datetime_content(int64_t datetime, const wchar_t* text) override;
    int32_t count_search_by_content(const wchar_t* text) override;
    bool search_by_datetime_content_page(int64_t datetime, const wchar_t* text, int32_t page_size,
                                         int32_t page, isqlite3_table** out) override;
    bool search_by_content_page(const wchar_t* text, int32_t page_size, int32_t page,
                                isqlite3_table** out) override;
    bool locate_page_by_datetime(int64_t start, int64_t end, int32_t page_size, int32_t* page,
                                 int32_t* position, isqlite3_table** out) override;
    bool update_is_read_by_id(int32_t id, int32_t is_read) override;
    bool get_by_datetime(int64_t datetime, isqlite3_table** out) override;
    bool get_all(isqlite3_table** out) override;
    bool reserved36(int32_t, int32_t) override { return true; }
    bool locate_page_by_id(int32_t id, int32_t page_size, int32_t* page, int32_t* position,
                           isqlite3_table** out) override;

private:
    // Reads page `page` of a `total`-row result whose statement ends in "limit %d offset %d;"
    // after `prefix`; false for a page size or page below 1.
    bool read_page(const std::wstring& prefix, int32_t total, int32_t page_size, int32_t page,
                   isqlite3_table** out);
    // The page holding the row with `smaller` rows before it.
    bool locate(int32_t smaller, int32_t page_size, int32_t* page, int32_t* position, isqlite3_table** out);
};

}  // namespace qel::data
