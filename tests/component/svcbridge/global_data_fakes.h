/*
 * Supplies a manager table whose user, settings and service-URL entries are plain objects with
 * canned answers. FakeGlobalData owns both the managers and the table and points the table's
 * entries at its own members, so a test hands over the table and then works on the members
 * directly. Some calls leave a trace to check, such as the selector last saved or the URL key last
 * asked for; most of the others return a fixed value.
 */
#pragma once

// In-process stand-ins for the global-data managers the authentication facade reads, bound to
// a statebank_wrapper the way the module binds the real ones.

#include <cstdint>
#include <string>

#include "interface/ipemo_op.h"
#include "interface/statebank_wrapper.h"

namespace svcbridge_test {

// The managers are held by value inside a larger object, so release() must do nothing: freeing one
// here would destroy a member its owner destroys again.
template <class Interface>
class single_manager : public Interface {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"manager"; }
};

class fake_user_record : public single_manager<qel::glb::iuser_info> {
public:
    bool clone(qel::glb::iuser_info**) override { return false; }
    bool copy_from(qel::glb::iuser_info*) override { return false; }
    void reserved_a(intptr_t) override {}
    int32_t reserved_b() override { return 0; }
};

class fake_user_mgr : public single_manager<qel::glb::iuser_mgr> {
public:
    // The record belongs to the manager itself, so the pointer is good for as long as the manager
    // is.
    fake_user_mgr() { user = &own; }
    bool reserved_a() override { return false; }
    bool reserved_b() override { return false; }

private:
    fake_user_record own;
};

class fake_cfg_mgr : public single_manager<qel::glb::icfg_mgr> {
public:
    bool load_window_settings() override { return true; }
    bool load_user_settings(const wchar_t*) override { return true; }
    // Only the latest selector is kept; a second save overwrites the first.
    bool save_user_settings(uint32_t selector) override {
        saved_selector = selector;
        return true;
    }
    bool save_all() override { return true; }
    uint32_t saved_selector = 0;
};

// Answers every service URL with `url`, unexpanded.
class fake_web_srv_ini : public single_manager<qel::glb::iweb_srv_ini_op> {
public:
    void clear() override {}
    bool save() override { return false; }
    bool load() override { return false; }
    void set_ent_id(int32_t) override {}
    int32_t get_master_ent_id() override { return 0; }
    void get_sid(qel::kx::istr*) override {}
    void get_token(qel::kx::istr*) override {}
    bool get_string(const wchar_t*, const wchar_t*, const wchar_t*, qel::kx::istr*) override { return false; }
    bool get_int(const wchar_t*, const wchar_t*, int32_t, int32_t*) override { return false; }
    // Hands out a newly allocated string on each call, with the text unchanged; a null text gives
    // an empty string.
    bool get_url_config(const wchar_t* text, qel::kx::istr** out) override {
        *out = new qel::kx::str_impl(text ? text : L"");
        return true;
    }
    // With `url` empty the caller gets its own fallback and false, otherwise `url` and true,
    // whatever the key. The key is recorded in both cases, a null one as empty text.
    bool get_url(const wchar_t* key, const wchar_t* fallback, qel::kx::istr* out) override {
        asked_key = key ? key : L"";
        out->assign(url.empty() ? fallback : url.c_str());
        return !url.empty();
    }
    bool get_url_int(const wchar_t*, int32_t, int32_t*) override { return false; }
    void set_string(const wchar_t*, const wchar_t*, const wchar_t*) override {}
    void set_int(const wchar_t*, const wchar_t*, int32_t) override {}

    std::wstring url;
    std::wstring asked_key;
};

// The managers above behind a binding table.
struct FakeGlobalData {
    FakeGlobalData() {
        *table.user_mgr.out() = &users;
        *table.cfg_mgr.out() = &settings;
        *table.web_srv_ini_op.out() = &urls;
    }
    fake_user_mgr users;
    fake_cfg_mgr settings;
    fake_web_srv_ini urls;
    // Declared last and so destroyed first, while the managers it points to still exist.
    qel::kx::statebank_wrapper table;
};

}  // namespace svcbridge_test
