#pragma once

#include <memory>

#include "interface/dll_object_base.h"
#include "interface/statebank_wrapper.h"
#include "talkpane/event_router.h"
#include "talkpane/plugin_services.h"

namespace qel::browser {
class browser_interface;
}  // namespace qel::browser

namespace qel::popkit {
class capture_screen_interface;
}  // namespace qel::popkit

namespace qel::talkpane {

class talkpane_interface_impl;

// The chat plug-in's module object: asks the other modules for what the plug-in uses when it is
// registered, subscribes the host events and routes them (event_router).
class dll_object : public kx::dll_object_base {
public:
    dll_object();
    ~dll_object() override;

    bool query_interface(void** out, const wchar_t* name) override;
    bool on_regist(kx::regist_info* info, kx::regist_out* out) override;
    int32_t on_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                     kx::event_param* param) override;
    // Waits for the plug-in's send, download and notice threads, so none outlives the library.
    void on_unregist() override;

    // Asked of their modules on every call: one reference for the caller, null (and logged)
    // when the module does not answer.
    browser::browser_interface* get_browser_interface();
    popkit::capture_screen_interface* get_capture_screen_interface();

    // The targets of the events handled on the system-event thread (tests give their own).
    void set_route_targets(route_targets targets);

private:
    void ask_interfaces();
    void subscribe_events(void* module);
    template <class T>
    T* ask(const wchar_t* module_id, const wchar_t* name, const wchar_t* logged_module, int32_t level,
           const wchar_t* logged_name = nullptr);

    kx::statebank_wrapper global_data_;
    // Filled at registration, each null when its module did not answer.
    plugin_services services_;
    std::unique_ptr<event_router> router_;
    // The "talkpane_interface" object: made at registration (or at the first query), gone at
    // unregistration.
    std::unique_ptr<talkpane_interface_impl> interface_;
};

}  // namespace qel::talkpane
