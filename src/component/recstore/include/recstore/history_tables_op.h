#pragma once

#include "interface/history_tables_interface.h"

namespace qel::data {

class at_record_op_impl final : public db_transaction_slots<iat_record_op> {
public:
    at_record_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool update_by_id(const wchar_t* clan_id, const wchar_t* user_id, int64_t timestamp) override;
    bool update_at_count_by_id(const wchar_t* clan_id, const wchar_t* user_id) override;
    bool delete_by_clan_id(const wchar_t* clan_id) override;
    bool delete_by_clan_id_user_id(const wchar_t* clan_id, const wchar_t* user_id) override;
    bool get_by_clan_id(const wchar_t* clan_id, kx::ivec_str** out) override;
    bool get_by_clan_id_order_timestamp(const wchar_t* clan_id, kx::ivec_str** out) override;
};

class call_record_info_impl final : public icall_record_info {
public:
    call_record_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(icall_record_info** out) override;
    bool copy_from(icall_record_info* source) override;

private:
    kx::str_impl texts_[7];
};

class call_record_op_impl final : public db_transaction_slots<icall_record_op> {
public:
    call_record_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool insert(icall_record_info* record) override;
    bool delete_all() override;
    bool delete_by_phone(const wchar_t* phone) override;
    bool delete_by_user_id(const wchar_t* user_id) override;
    bool get(kx::ivec_dll** out) override;
    bool get_by_phone(const wchar_t* phone, kx::ivec_dll** out) override;
    bool get_by_user_id(const wchar_t* user_id, kx::ivec_dll** out) override;
    bool count_by_unanswer_flag(int32_t* out) override;
    bool update_unanswer_flag_by_unanswer_flag() override;
    bool get_phones(kx::ivec_str** out) override;
    bool get_times_by_phone(const wchar_t* phone, kx::ivec_int64** out) override;
    bool get_page_by_phone(const wchar_t* phone, int64_t newest, int32_t skip, int32_t count,
                           kx::ivec_dll** out) override;
    bool get_newest_by_phones(kx::ivec_str* phones, kx::ivec_dll** out) override;
    bool get_phone_list(int32_t count, kx::text_list* out) override;
    bool count_phones(int32_t* out) override;
};

class cef_downloader_info_impl final : public icef_downloader_info {
public:
    cef_downloader_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool reserved_1(void*) override { return false; }
    bool reserved_2(void*) override { return false; }

private:
    kx::str_impl filename_text_;
    kx::str_impl savepath_text_;
    kx::str_impl url_text_;
};

class cef_recstore_impl final : public db_transaction_slots<icef_recstore> {
public:
    cef_recstore_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool insert(icef_downloader_info* record) override;
    bool delete_by_taskid_create_time(uint32_t taskid, uint64_t create_time) override;
    bool reserved_a(void*) override { return false; }
    bool update_by_taskid_create_time(icef_downloader_info* record) override;
    bool get(kx::ivec_dll** out) override;
    bool get_by_create_time(int64_t create_time, kx::ivec_dll** out, int32_t limit) override;
    bool delete_all() override;
};

}  // namespace qel::data
