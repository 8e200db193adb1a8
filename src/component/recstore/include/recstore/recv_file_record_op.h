#pragma once

#include "interface/data_interface.h"

namespace qel::data {

class recv_file_info_impl final : public irecv_file_info {
public:
    recv_file_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(irecv_file_info** out) override;
    bool copy_from(irecv_file_info* source) override;

private:
    kx::str_impl file_name_text_;
    kx::str_impl sender_id_text_;
    kx::str_impl sender_name_text_;
    kx::str_impl file_path_text_;
    kx::str_impl receive_id_text_;
    kx::str_impl receive_name_text_;
    kx::str_impl download_path_text_;
    kx::str_impl msgid_text_;
    kx::str_impl fileid_text_;
};

// Table receive_file_record of the user database; every statement runs at once with its values
// bound.
class recv_file_record_op_impl final : public db_transaction_slots<irecv_file_record_op> {
public:
    recv_file_record_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool replace(irecv_file_info* record) override;
    bool update_by_id(irecv_file_info* record, int32_t id) override;
    bool delete_by_file_name(const wchar_t* peer, int32_t file_type, const wchar_t* file_name) override;
    bool delete_by_id(const wchar_t* peer, int32_t file_type, int32_t id) override;
    bool delete_by_fileid(const wchar_t* fileid) override;
    bool delete_by_msgid(const wchar_t* msgid) override;
    bool delete_by_file_names(const wchar_t* peer, int32_t file_type, kx::ivec_str* file_names) override;
    bool delete_by_ids(const wchar_t* peer, int32_t file_type, kx::ivec_uint32* ids) override;
    bool delete_all() override;
    bool delete_by_peer(const wchar_t* peer, int32_t file_type) override;
    bool get_records_by_user_id(const wchar_t* peer, int32_t file_type, kx::ivec_dll** out) override;
    bool count_by_peer(const wchar_t* peer, int32_t file_type, int32_t* count) override;
    bool get_page_by_peer(const wchar_t* peer, int32_t file_type, int32_t page_size, int32_t page,
                          kx::ivec_dll** out) override;
    bool count_search_by_peer(const wchar_t* peer, int32_t file_type, const wchar_t* text,
                              int32_t* count) override;
    bool search_page_by_peer(const wchar_t* peer, int32_t file_type, const wchar_t* text, int32_t page_size,
                             int32_t page, kx::ivec_dll** out) override;
    bool get_by_fileid(const wchar_t* fileid, irecv_file_info** out) override;
    bool update_download_path_by_id(int32_t id, const wchar_t* download_path) override;
    bool update_status(const wchar_t* fileid, int64_t date_time, int32_t status) override;
    int32_t read_status(const wchar_t* fileid) override;
    bool get_resendable_by_sender(const wchar_t* sender_id, int32_t is_folder, int32_t limit,
                                  isqlite3_table** out) override;

private:
    // Appends page `page` of the conversation's rows, newest first, counted first; with a
    // `pattern` only the rows whose file_name it matches.
    bool read_page(const wchar_t* peer, int32_t file_type, const wchar_t* pattern, int32_t page_size,
                   int32_t page, kx::ivec_dll* list);
};

}  // namespace qel::data
