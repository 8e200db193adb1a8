#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "interface/dll_object_base.h"
#include "interface/statebank_wrapper.h"
#include "popkit/dlg_info_card_impl.h"
#include "popkit/plugin_services.h"

namespace qel::file_trans {
class ifilexfer;
}  // namespace qel::file_trans

namespace qel::popkit {

class popkit_impl;

// popkit's module object: at registration it binds the log, fills the global-data table, asks the
// file-transfer client and the bridge's facades, and subscribes the host events every popkit
// window may handle; each delivered event is sent on popkit's module event centre.
class dll_object : public kx::dll_object_base {
public:
    dll_object();
    ~dll_object() override;

    bool query_interface(void** out, const wchar_t* name) override;
    bool on_regist(kx::regist_info* info, kx::regist_out* out) override;
    int32_t on_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                     kx::event_param* param) override;

    // The subscribed ids, in subscription order: 13 of event type 3, 65 of event type 0.
    static const std::vector<int32_t>& broadcast_event_ids();
    static const std::vector<int32_t>& service_event_ids();

private:
    bool ask_facades();
    void subscribe_events(void* module);

    kx::statebank_wrapper global_data_;
    plugin_services services_;
    // The "IImIm" asked first, whose refusal is only logged.
    pub::IImIm* first_im_ = nullptr;
    file_trans::ifilexfer* file_transfer_ = nullptr;
    // "ipopkit_interface", made at registration or on first request.
    std::unique_ptr<popkit_impl> popkit_;
    dlg_info_card_impl cards_;
};

}  // namespace qel::popkit
