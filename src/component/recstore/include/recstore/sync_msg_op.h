#pragma once

#include "interface/data_interface.h"

namespace qel::data {

class sync_msg_info_impl final : public isync_msg_info {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(isync_msg_info** out) override;
    bool copy_from(isync_msg_info* source) override;

private:
    // Made with the record and never read by the table operations.
    kx::str_impl text_;
};

// Table sync_msg of the user database, written at once on the caller's thread.
class sync_msg_op_impl final : public db_transaction_slots<isync_msg_op> {
public:
    sync_msg_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool insert(isync_msg_info* record) override;
    bool get_by_type_session_id(int32_t type, uint32_t session_id, isync_msg_info** out) override;
    bool get_all(kx::ivec_dll** out) override;
    bool delete_all() override;
    bool delete_by_type_session_id(int32_t type, uint32_t session_id) override;
};

}  // namespace qel::data
