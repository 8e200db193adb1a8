#include "statebank/pemo_op_impl.h"

#include "statebank/module_functions.h"

namespace statebank {
namespace {

// The manager the module knows by `name`; false (out untouched) when the module has none.
template <class T>
bool hand_out(T** out, const wchar_t* name) {
    void* found = nullptr;
    if (!out || !find_by_name(&found, name) || !found) return false;
    *out = static_cast<T*>(found);
    return true;
}

}  // namespace

#define STATEBANK_GETTER(getter, type, name)          \
    bool pemo_op_impl::getter(qel::glb::type** out) { \
        return hand_out(out, L"" name);               \
    }

STATEBANK_GETTER(create_user_mgr, iuser_mgr, "iuser_mgr")
STATEBANK_GETTER(create_cfg_mgr, icfg_mgr, "icfg_mgr")
STATEBANK_GETTER(create_web_srv_ini_op, iweb_srv_ini_op, "iweb_srv_ini_op")
STATEBANK_GETTER(create_user_lst_mgr, iuser_lst_mgr, "iuser_lst_mgr")
STATEBANK_GETTER(create_user_auth_mgr, iuser_auth_mgr, "iuser_auth_mgr")
STATEBANK_GETTER(create_online_notify_mgr, ionline_notify_mgr, "ionline_notify_mgr")
STATEBANK_GETTER(create_user_status_mgr, iuser_status_mgr, "iuser_status_mgr")
STATEBANK_GETTER(create_buddy_mgr, ibuddy_mgr, "ibuddy_mgr")
STATEBANK_GETTER(create_buddy_group_mgr, ibuddy_group_mgr, "ibuddy_group_mgr")
STATEBANK_GETTER(create_tribe_mgr, itribe_mgr, "itribe_mgr")
STATEBANK_GETTER(create_enterprise_mgr, ienterprise_mgr, "ienterprise_mgr")
STATEBANK_GETTER(create_recent_chat_mgr, irecent_chat_mgr, "irecent_chat_mgr")
STATEBANK_GETTER(create_person_mgr, iperson_mgr, "iperson_mgr")
STATEBANK_GETTER(create_common_data_mgr, icommon_data_mgr, "icommon_data_mgr")
STATEBANK_GETTER(create_ent_url_cfg_mgr, ient_url_config_mgr, "ient_url_config_mgr")
STATEBANK_GETTER(create_busi_notice_center, ibusi_notice_center_mgr, "ibusi_notice_center_mgr")
STATEBANK_GETTER(create_notice_center, inotice_center_mgr, "inotice_center_mgr")
STATEBANK_GETTER(create_cache_msg_mgr, icache_msg_mgr, "icache_msg_mgr")
STATEBANK_GETTER(create_sync_msg_mgr, isync_msg_mgr, "isync_msg_mgr")
STATEBANK_GETTER(create_icfg_read_mgr, icfg_read_mgr, "icfg_read_mgr")

}  // namespace statebank
