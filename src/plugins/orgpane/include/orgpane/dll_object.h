#pragma once

#include <memory>

#include "interface/dll_object_base.h"
#include "interface/statebank_wrapper.h"

namespace qel::orgpane {

class dlg_impl;
class orgpane_impl;

// The directory plug-in's module object: registers the directory tab with its panel, subscribes
// the events the directory needs and hands each to the plug-in's event centre on the UI thread
// (the login result queued, every other event waited for). Offers "iorgpane_interface".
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

    kx::statebank_wrapper global_data_;
    std::unique_ptr<dlg_impl> panel_;
    std::unique_ptr<orgpane_impl> interface_;
};

}  // namespace qel::orgpane
