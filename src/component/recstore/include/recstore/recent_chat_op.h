#pragma once

#include "interface/data_interface.h"

namespace qel::data {

class recent_chat_info_impl final : public irecent_chat_info {
public:
    recent_chat_info_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(irecent_chat_info** out) override;
    bool copy_from(irecent_chat_info* source) override;

private:
    kx::str_impl id_text_;
    kx::str_impl sender_id_text_;
    kx::str_impl last_msg_text_;
};

// Table recent_msg_info of the user database; writes go through the user write thread.
class recent_chat_op_impl final : public db_transaction_slots<irecent_chat_op> {
public:
    recent_chat_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool delete_by_id_msg_type(int32_t msg_type, int32_t sub_type, const wchar_t* id) override;
    bool delete_all() override;
    bool replace(irecent_chat_info* record) override;
    bool update_unreadcount_by_id_msg_type(int32_t msg_type, int32_t sub_type, const wchar_t* id) override;
    bool get(isqlite3_table** out) override;
};

}  // namespace qel::data
