#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/istr.h"
#include "interface/module_ids.h"

// The global data's root interface and the managers it hands out, as far as the modules'
// binding table uses them. The global-data component adds its further operations here.
namespace qel::glb {

// The user manager. Its fields are read and written under the manager's own lock.
class iuser_mgr : public kx::interface_base {
public:
    // The signed-in user.
    int32_t user_number = 0;
    kx::str_impl account;
    kx::str_impl token;
    kx::str_impl private_key;
    int32_t state = 0;
};

// Per-user settings and data paths. The field is read and written under the manager's own lock.
class icfg_mgr : public kx::interface_base {
public:
    virtual bool load_user_settings(const wchar_t* account) = 0;
    virtual bool save_user_settings(int32_t selector) = 0;

    // Microseconds since 1970: when the connection was last lost.
    int64_t last_offline_time = 0;
};

// Server addresses and service URLs.
class iweb_srv_ini_op : public kx::interface_base {
public:
    // Writes the URL configured for `key` (else `fallback`) into `out`.
    virtual bool get_url(const wchar_t* key, const wchar_t* fallback, kx::istr* out) = 0;
    // Stores in *out a new text object (owned by the caller) holding `url` with its macros
    // "#TOKEN", "#SID", "#UID" and "#CLIENTINFO" replaced.
    virtual bool get_url_config(const wchar_t* url, kx::istr** out) = 0;
};

class iuser_lst_mgr : public kx::interface_base {};
class iuser_auth_mgr : public kx::interface_base {};
class ienterprise_mgr : public kx::interface_base {};
class itribe_mgr : public kx::interface_base {};
class icfg_read_mgr : public kx::interface_base {};
class iuser_status_mgr : public kx::interface_base {};
class ionline_notify_mgr : public kx::interface_base {};
class ibuddy_mgr : public kx::interface_base {};
class ibuddy_group_mgr : public kx::interface_base {};
class irecent_chat_mgr : public kx::interface_base {};
class iperson_mgr : public kx::interface_base {};
class icommon_data_mgr : public kx::interface_base {};
class icache_msg_mgr : public kx::interface_base {};
class ient_url_config_mgr : public kx::interface_base {};
class ibusi_notice_center_mgr : public kx::interface_base {};
class inotice_center_mgr : public kx::interface_base {};
class isync_msg_mgr : public kx::interface_base {};

// Root of the global data (its interface of the global-data component). Each getter stores the
// component's single manager in *out and returns true; no reference is counted for the caller
// and the managers ignore release.
class ipemo_op : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::ipemo_op;

    virtual bool create_user_mgr(iuser_mgr** out) = 0;
    virtual bool create_cfg_mgr(icfg_mgr** out) = 0;
    virtual bool create_web_srv_ini_op(iweb_srv_ini_op** out) = 0;
    virtual bool create_user_lst_mgr(iuser_lst_mgr** out) = 0;
    virtual bool create_user_auth_mgr(iuser_auth_mgr** out) = 0;
    virtual bool create_online_notify_mgr(ionline_notify_mgr** out) = 0;
    virtual bool create_user_status_mgr(iuser_status_mgr** out) = 0;
    virtual bool create_buddy_mgr(ibuddy_mgr** out) = 0;
    virtual bool create_buddy_group_mgr(ibuddy_group_mgr** out) = 0;
    virtual bool create_tribe_mgr(itribe_mgr** out) = 0;
    virtual bool create_enterprise_mgr(ienterprise_mgr** out) = 0;
    virtual bool create_recent_chat_mgr(irecent_chat_mgr** out) = 0;
    virtual bool create_person_mgr(iperson_mgr** out) = 0;
    virtual bool create_common_data_mgr(icommon_data_mgr** out) = 0;
    virtual bool create_ent_url_cfg_mgr(ient_url_config_mgr** out) = 0;
    virtual bool create_busi_notice_center(ibusi_notice_center_mgr** out) = 0;
    virtual bool create_notice_center(inotice_center_mgr** out) = 0;
    virtual bool create_cache_msg_mgr(icache_msg_mgr** out) = 0;
    virtual bool create_sync_msg_mgr(isync_msg_mgr** out) = 0;
    virtual bool create_icfg_read_mgr(icfg_read_mgr** out) = 0;
};

}  // namespace qel::glb
