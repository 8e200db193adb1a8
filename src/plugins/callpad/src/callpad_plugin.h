#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "callpad_impl.h"
#include "camera_manager.h"
#include "dock_manager.h"
#include "interface/idll.h"
#include "interface/statebank_wrapper.h"
#include "session_manager.h"
#include "uilib/event_center.h"

namespace qel::sound {
class isound_card_svc;
}
namespace qel::data {
class icall_record_info;
class icall_record_op;
}

namespace qel::callpad {

class dlg_wrapper;

// What the module object is: the plug-in's registration with the host, its own event centre,
// the session manager and the icallpad object. The module file only adds the exports and the
// libraries' entry points, so tests run it with their own user agent.
class callpad_plugin {
public:
    struct entry_points {
        std::function<sipua::if_sip_api*()> get_sip;
        std::function<sipua::play_factory*()> get_play_factory;
        // The call history's store object and a new record, both the caller's; unset: the global
        // data's (tests hand in the real store of their own).
        std::function<bool(data::icall_record_op** store, data::icall_record_info** record)> create_record;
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
    // The cameras the user has seen (made at registration, saved at release).
    camera_manager* cameras() { return cameras_.get(); }
    bool sip_unregistered() const { return sip_unregistered_.load(); }
    sound::isound_card_svc* sound() const { return sound_; }
    dock_manager& docks() { return *docks_; }
    dlg_wrapper* phone_window() const { return phone_window_; }
    const std::wstring& program_folder() const { return program_folder_; }
    std::wstring language(const wchar_t* group, const wchar_t* key) const;
    // An interface of another module, the caller's reference; null when none.
    void* find_interface(const wchar_t* module_id, const wchar_t* name) const;
    // A new call-history store object (the caller's), null when the store is not there.
    data::icall_record_op* call_record_store() const;
    // Makes the phone window when there is none, shows it and brings it to the front.
    void show_phone_window();
    // Made or kept for a call's flow, hidden.
    void show_phone_window_unseen();
    void show_page(int32_t page);
    // The window's final message: the next show makes a new one.
    void forget_phone_window() { phone_window_ = nullptr; }
    // Posts `event` with a new istr of `number`, which the posted event owns (`post_number_event`).
    void post_number(int32_t event, const wchar_t* number, intptr_t lparam = 0);

private:
    entry_points entries_;
    kx::imain* host_ = nullptr;
    kx::statebank_wrapper globals_;
    UiLib::EventCenter events_;
    std::atomic<bool> sip_unregistered_{false};
    sound::isound_card_svc* sound_ = nullptr;
    std::unique_ptr<callpad_impl> interface_;
    std::unique_ptr<session_manager> sessions_;
    std::unique_ptr<dock_manager> docks_;
    dlg_wrapper* phone_window_ = nullptr;
    std::unique_ptr<camera_manager> cameras_;
    std::wstring program_folder_;
    // Incoming calls: 23937 rings in the phone window, 23938 is picked up there, 23940 rings in
    // a dock.
    void on_incoming(UiLib::EventArgs& args);
    UiLib::EventHandler incoming_handler_;
    bool handlers_registered_ = false;
};

}  // namespace qel::callpad
