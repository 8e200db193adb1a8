#pragma once

#include <cstdint>
#include <string>

#include "interface/imain.h"
#include "interface/ipemo_op.h"

namespace qel::kx {

// Holds one manager of the global data. The managers are the component's single objects and
// ignore release, so the holder counts no reference.
template <class T>
class glb_holder {
public:
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    // Where a getter of the root stores the manager.
    T** out() { return &ptr_; }

protected:
    T* ptr_ = nullptr;
};

// The user manager's fields, each read or written under the manager's own lock. Without a
// manager reads give 0 or empty text and writes do nothing.
class user_mgr_holder : public glb_holder<glb::iuser_mgr> {
public:
    int32_t get_user_number() const;
    void set_user_number(int32_t number);
    // The signed-in user's display name (empty when not set).
    std::wstring get_user_name() const;
    std::wstring get_token() const;
    void set_token(const wchar_t* token);
    void set_account(const wchar_t* account);
    std::wstring get_private_key() const;
    void set_private_key(const wchar_t* key);
    void clear_state();
};

class cfg_mgr_holder : public glb_holder<glb::icfg_mgr> {
public:
    bool load_user_settings(const wchar_t* account);
    // Saves the one value kept by set_saved_time.
    bool save_user_settings();
    int64_t get_saved_time() const;
    void set_saved_time(int64_t microseconds);
};

class web_srv_ini_holder : public glb_holder<glb::iweb_srv_ini_op> {
public:
    // The service URL configured for `key` (else `fallback`) with its macros expanded;
    // `fallback` itself without a manager.
    std::wstring get_ent_url_config(const wchar_t* key, const wchar_t* fallback) const;
};

// A module's binding table of the global data, filled once at registration.
class statebank_wrapper {
public:
    // Asks `container` for the global data's root and the twenty managers, in a fixed order;
    // stops at the first failure, logs it and returns false.
    bool init(imain* container);

    glb_holder<glb::ipemo_op> root;
    user_mgr_holder user_mgr;
    glb_holder<glb::iuser_lst_mgr> user_lst_mgr;
    glb_holder<glb::iuser_auth_mgr> user_auth_mgr;
    glb_holder<glb::ienterprise_mgr> enterprise_mgr;
    glb_holder<glb::itribe_mgr> tribe_mgr;
    glb_holder<glb::icfg_read_mgr> cfg_read_mgr;
    cfg_mgr_holder cfg_mgr;
    glb_holder<glb::iuser_status_mgr> user_status_mgr;
    glb_holder<glb::ionline_notify_mgr> online_notify_mgr;
    glb_holder<glb::ibuddy_mgr> buddy_mgr;
    glb_holder<glb::ibuddy_group_mgr> buddy_group_mgr;
    glb_holder<glb::irecent_chat_mgr> recent_chat_mgr;
    web_srv_ini_holder web_srv_ini_op;
    glb_holder<glb::iperson_mgr> person_mgr;
    glb_holder<glb::icommon_data_mgr> common_data_mgr;
    glb_holder<glb::icache_msg_mgr> cache_msg_mgr;
    glb_holder<glb::ient_url_config_mgr> ent_url_cfg_mgr;
    glb_holder<glb::ibusi_notice_center_mgr> busi_notice_center;
    glb_holder<glb::inotice_center_mgr> notice_center;
    glb_holder<glb::isync_msg_mgr> sync_msg_mgr;
    imain* container = nullptr;
};

}  // namespace qel::kx
