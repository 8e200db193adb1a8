#pragma once

#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "fake_host.h"
#include "interface/idll.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"
#include "line_log.h"
#include "test_folders.h"

// The fake global data loaded as the host loads it, behind a host that also asks `others` for
// the other modules; the signed-in user 7 with the token "tok-7"; the plug-in's log captured.
// Service URLs set through `set_url` and users made known are forgotten at the end.
class fake_global_data {
public:
    using finder = std::function<bool(void** out, const std::wstring& module_id, const std::wstring& name)>;

    explicit fake_global_data(finder others = {}) : others_(std::move(others)) {
        library_ = dlopen(test_folders::test_bin("/fake_statebank.dll"), RTLD_NOW | RTLD_LOCAL);
        if (!library_) return;
        auto make = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(library_, "f_create_obj"));
        set_url_ = reinterpret_cast<void (*)(const wchar_t*, const wchar_t*)>(dlsym(library_, "fake_statebank_set_url"));
        know_user_number_ = reinterpret_cast<void (*)(uint32_t, const wchar_t*, const wchar_t*)>(
            dlsym(library_, "fake_statebank_know_user_number"));
        know_user_ = reinterpret_cast<void (*)(uint32_t, bool)>(dlsym(library_, "fake_statebank_know_user"));
        last_saved_setting_ = reinterpret_cast<uint32_t (*)()>(dlsym(library_, "fake_statebank_last_saved_setting"));
        if (!make || !set_url_ || !know_user_number_ || !know_user_) return;
        statebank_ = make(0);
        if (!globals.init(&host)) return;
        globals.user_mgr.set_user_number(7);
        globals.user_mgr.set_token(L"tok-7");
        log = new line_log;
        log_interface::instance()->attach(log);
    }
    ~fake_global_data() {
        if (log) log_interface::instance()->detach();
        if (set_url_)
            for (const wchar_t* key : {L"qel_voip_addr", L"qel_tcp_voip_addr", L"qel_stun_addr"}) set_url_(key, nullptr);
        for (uint32_t user : known_users_) know_user_(user, false);
        if (statebank_) statebank_->release();
        if (library_) dlclose(library_);
    }
    fake_global_data(const fake_global_data&) = delete;
    fake_global_data& operator=(const fake_global_data&) = delete;

    bool loaded() const { return log != nullptr; }
    void set_url(const wchar_t* key, const std::wstring& value) { set_url_(key, value.c_str()); }
    // The selector of the user settings' last save (0 before any).
    uint32_t last_saved_setting() { return last_saved_setting_ ? last_saved_setting_() : 0; }
    bool logged(const std::wstring& part) { return log->count(part) > 0; }
    // Puts a user with a bound mobile number into the user list (the persons are its users).
    void know_user_number(uint32_t user_id, const wchar_t* number, const wchar_t* nickname) {
        know_user_number_(user_id, number, nickname);
        known_users_.push_back(user_id);
    }

    fake_host host{[this](void** out, const std::wstring& id, const std::wstring& name) {
        if (statebank_ && id == qel::kx::module_ids::statebank) return statebank_->query_interface(out, name.c_str());
        return others_ && others_(out, id, name);
    }};
    qel::kx::statebank_wrapper globals;
    line_log* log = nullptr;

private:
    finder others_;
    void* library_ = nullptr;
    qel::kx::idll* statebank_ = nullptr;
    void (*set_url_)(const wchar_t*, const wchar_t*) = nullptr;
    void (*know_user_number_)(uint32_t, const wchar_t*, const wchar_t*) = nullptr;
    void (*know_user_)(uint32_t, bool) = nullptr;
    std::vector<uint32_t> known_users_;
    uint32_t (*last_saved_setting_)() = nullptr;
};
