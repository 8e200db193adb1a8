#pragma once

#include <memory>

#include "interface/dll_object_base.h"
#include "interface/statebank_wrapper.h"

namespace qel::peoplepane {

class dlg_impl;
class peoplepane_impl;

// The contacts plug-in's module object: registers the contacts tab with its panel, subscribes
// the host events the pages need and hands each one to the plug-in's event centre on the UI
// thread. Offers "ipeoplepane" (one object) and "ient_data" (a new record each time).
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

    dlg_impl* panel() const { return panel_.get(); }

private:
    void register_tab();
    void subscribe_events(void* module);

    kx::statebank_wrapper global_data_;
    std::unique_ptr<dlg_impl> panel_;
    std::unique_ptr<peoplepane_impl> interface_;
};

}  // namespace qel::peoplepane
