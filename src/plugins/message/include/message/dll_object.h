#pragma once

#include <memory>

#include "interface/dll_object_base.h"
#include "interface/statebank_wrapper.h"
#include "message/notice_icon_cache.h"

namespace qel::message {

class dlg_msg_contain;
class message_impl;

// The message plug-in's module object: registers the message tab with its container, subscribes
// the host events the lists need and hands each one to the plug-in's event centre on the UI
// thread. Offers "imessage_interface"; owns the notice-icon cache, whose downloads end with it.
class dll_object : public kx::dll_object_base {
public:
    dll_object();
    ~dll_object() override;

    bool query_interface(void** out, const wchar_t* name) override;
    bool on_regist(kx::regist_info* info, kx::regist_out* out) override;
    void on_unregist() override;
    int32_t on_message(intptr_t, intptr_t, intptr_t) override { return -1; }
    int32_t on_post(void* record, intptr_t) override;
    int32_t on_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                     kx::event_param* param) override;

    dlg_msg_contain* container() const { return container_.get(); }

private:
    kx::statebank_wrapper global_data_;
    notice_icon_cache icons_;
    std::unique_ptr<dlg_msg_contain> container_;
    std::unique_ptr<message_impl> interface_;
};

}  // namespace qel::message
