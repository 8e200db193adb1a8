#pragma once

#include <memory>

#include "interface/dll_object_base.h"
#include "recstore/db_write_threads.h"
#include "recstore/hotkey_op.h"

namespace recstore {

// The module object of recstore.dll: the factory of the store's objects and the owner of its
// three write threads. At registration it takes the log and the data component's handles.
class dll_object : public qel::kx::dll_object_base {
public:
    dll_object();
    // Stops the write threads (user, enterprise, business), each running what is still queued.
    ~dll_object() override;

    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out* out) override;
    bool query_interface(void** out, const wchar_t* name) override;
    bool query_interface_by_iid(void** out, int32_t id) override;

    db_write_thread& user_writer() { return user_; }
    db_ent_write_thread& enterprise_writer() { return enterprise_; }
    db_biz_write_thread& business_writer() { return business_; }

private:
    // Shared by the whole process; destroyed before anything else of the module object.
    std::unique_ptr<qel::data::hotkey_op> hotkeys_;
    db_write_thread user_;
    db_ent_write_thread enterprise_;
    db_biz_write_thread business_;
};

}  // namespace recstore
