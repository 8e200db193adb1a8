#pragma once

#include "interface/dll_object_base.h"
#include "sipua/play.h"

namespace qel::player {

// The player's module object: at registration it keeps the host and subscribes the two recall
// events, which it hands to the player's windows through the module's own event bus.
class dll_object : public kx::dll_object_base {
public:
    // `vmsg_api`: the play library's voice-message entry point (null: no voice messages).
    explicit dll_object(sipua::get_vmsg_api_fn vmsg_api);
    ~dll_object() override;

    bool query_interface(void** out, const wchar_t* name) override;
    bool on_regist(kx::regist_info* info, kx::regist_out* out) override;
    void on_unregist() override {}
    int32_t on_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                     kx::event_param* param) override;
};

}  // namespace qel::player
