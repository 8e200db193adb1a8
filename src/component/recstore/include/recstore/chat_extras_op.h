#pragma once

#include "interface/chat_extras_interface.h"

namespace qel::data {

// Tables reply_auto and reply_quick; a replacement is rewritten by the user write thread.
class chat_reply_op_impl final : public db_transaction_slots<ichat_reply_op> {
public:
    chat_reply_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool get_auto_replies(kx::ivec_str** out) override;
    bool set_auto_replies(kx::ivec_str* replies) override;
    bool get_quick_replies(kx::ivec_str** out) override;
    bool set_quick_replies(kx::ivec_str* replies) override;
};

class chat_img_log_info_impl final : public ichat_img_log_info {
public:
    chat_img_log_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(ichat_img_log_info** out) override;
    bool copy_from(ichat_img_log_info* source) override;

private:
    kx::str_impl msg_id_text_;
    kx::str_impl session_id_text_;
    kx::str_impl sender_id_text_;
    kx::str_impl image_url_text_;
};

// Table chat_img_log: inserts and deletes queued with quote-doubled texts, reads bound.
class chat_img_log_op_impl final : public db_transaction_slots<ichat_img_log_op> {
public:
    chat_img_log_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool insert(ichat_img_log_info* record) override;
    bool delete_by_msg_id(const wchar_t* msg_id) override;
    bool get_by_msg_id(const wchar_t* msg_id, ichat_img_log_info_vec** out) override;
    bool get_by_session_type_session_id(const wchar_t* session_id, int32_t session_type,
                                        ichat_img_log_info_vec** out) override;
    bool make_image_records(const std::vector<image_group>& groups, shared_image_records& out) override;
    bool make_image_records_2(const std::vector<image_pair>& pairs, shared_image_records& out) override;
};

}  // namespace qel::data
