#pragma once

#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// The facade plug-ins take the managers from: each getter hands out the module's manager of
// that name (no reference counted; the managers ignore release).
class pemo_op_impl : public manager<qel::glb::ipemo_op> {
public:
    pemo_op_impl() : manager(qel::glb::ipemo_op::interface_name) {}

    bool create_user_mgr(qel::glb::iuser_mgr** out) override;
    bool create_cfg_mgr(qel::glb::icfg_mgr** out) override;
    bool create_web_srv_ini_op(qel::glb::iweb_srv_ini_op** out) override;
    bool create_user_lst_mgr(qel::glb::iuser_lst_mgr** out) override;
    bool create_user_auth_mgr(qel::glb::iuser_auth_mgr** out) override;
    bool create_online_notify_mgr(qel::glb::ionline_notify_mgr** out) override;
    bool create_user_status_mgr(qel::glb::iuser_status_mgr** out) override;
    bool create_buddy_mgr(qel::glb::ibuddy_mgr** out) override;
    bool create_buddy_group_mgr(qel::glb::ibuddy_group_mgr** out) override;
    bool create_tribe_mgr(qel::glb::itribe_mgr** out) override;
    bool create_enterprise_mgr(qel::glb::ienterprise_mgr** out) override;
    bool create_recent_chat_mgr(qel::glb::irecent_chat_mgr** out) override;
    bool create_person_mgr(qel::glb::iperson_mgr** out) override;
    bool create_common_data_mgr(qel::glb::icommon_data_mgr** out) override;
    bool create_ent_url_cfg_mgr(qel::glb::ient_url_config_mgr** out) override;
    bool create_busi_notice_center(qel::glb::ibusi_notice_center_mgr** out) override;
    bool create_notice_center(qel::glb::inotice_center_mgr** out) override;
    bool create_cache_msg_mgr(qel::glb::icache_msg_mgr** out) override;
    bool create_sync_msg_mgr(qel::glb::isync_msg_mgr** out) override;
    bool create_icfg_read_mgr(qel::glb::icfg_read_mgr** out) override;
};

}  // namespace statebank
