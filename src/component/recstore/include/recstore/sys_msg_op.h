#pragma once

#include "interface/data_interface.h"

namespace qel::data {

class sys_msg_info_impl final : public isys_msg_info {
public:
    sys_msg_info_impl() { content = &text_; }

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool clone(isys_msg_info** out) override;
    bool copy_from(isys_msg_info* source) override;

private:
    kx::str_impl text_;
};

// Table sys_msg of the user database, at once on the caller's thread.
class sys_msg_op_impl final : public db_transaction_slots<isys_msg_op> {
public:
    sys_msg_op_impl();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    bool insert(isys_msg_info* record) override;
    bool get_by_type(int32_t type, kx::ivec_dll** out) override;
    bool delete_by_type(int32_t type) override;
    bool delete_by_id(int32_t id) override;
};

}  // namespace qel::data
