#pragma once

#include <memory>

#include "interface/dll_object_base.h"
#include "interface/statebank_wrapper.h"

namespace qel::homeview {

class dlg_impl;
class homeview_impl;

// The homeview plug-in's module object: builds the page container of the main window's
// right-hand area, hands it to the host and passes every subscribed host event to the plug-in's
// event centre on the UI thread.
class dll_object : public kx::dll_object_base {
public:
    dll_object();
    ~dll_object() override;

    // "ihomeview_interface" only, without a reference (the object ignores them).
    bool query_interface(void** out, const wchar_t* name) override;
    bool on_regist(kx::regist_info* info, kx::regist_out* out) override;
    void on_unregist() override;
    int32_t on_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                     kx::event_param* param) override;

    dlg_impl* container() const { return container_.get(); }

private:
    void register_container();
    void subscribe_events(void* module);

    kx::statebank_wrapper global_data_;
    std::unique_ptr<dlg_impl> container_;
    std::unique_ptr<homeview_impl> interface_;
};

}  // namespace qel::homeview
