#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "callpad_impl.h"
#include "interface/idll.h"
#include "interface/statebank_wrapper.h"
#include "session_manager.h"
#include "uilib/event_center.h"

namespace qel::sound {
class isound_card_svc;
}

namespace qel::callpad {

// What the module object is: the plug-in's registration with the host, its own event centre,
// the session manager and the icallpad object. The module file only adds the exports and the
// libraries' entry points, so tests run it with their own user agent.
class callpad_plugin {
public:
    struct entry_points {
        std::function<sipua::if_sip_api*()> get_sip;
        std::function<sipua::play_factory*()> get_play_factory;
    };

    explicit callpad_plugin(entry_points entries);
    ~callpad_plugin();
    callpad_plugin(const callpad_plugin&) = delete;
    callpad_plugin& operator=(const callpad_plugin&) = delete;

    bool on_regist(kx::regist_info* info, const wchar_t* module_id);
    int32_t on_event(int32_t type, int32_t id, intptr_t wparam, intptr_t lparam, kx::event_param* param);
    bool query_interface(void** out, const wchar_t* name);

    UiLib::EventCenter& events() { return events_; }
    kx::statebank_wrapper& globals() { return globals_; }
    session_manager* sessions() { return sessions_.get(); }
    bool sip_unregistered() const { return sip_unregistered_.load(); }
    // The phone window comes with its own work; until then these only log.
    void show_phone_window();
    void show_page(int32_t page);
    // Posts `event` with a new istr of `number` (the handler releases it).
    void post_number(int32_t event, const wchar_t* number);

private:
    entry_points entries_;
    kx::imain* host_ = nullptr;
    kx::statebank_wrapper globals_;
    UiLib::EventCenter events_;
    std::atomic<bool> sip_unregistered_{false};
    sound::isound_card_svc* sound_ = nullptr;
    std::unique_ptr<callpad_impl> interface_;
    std::unique_ptr<session_manager> sessions_;
};

}  // namespace qel::callpad
