#pragma once

#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// The facade: each getter forwards to one lookup of the module (manager by name, record by
// object id, store object by recstore id, database handle by name).
class pemo_op_impl : public manager<qel::glb::ipemo_op> {
public:
    pemo_op_impl() : manager(qel::glb::ipemo_op::interface_name) {}

    bool create_user_mgr(qel::glb::iuser_mgr** out) override;
    bool create_cfg_mgr(qel::glb::icfg_mgr** out) override;
    bool create_web_srv_ini_op(qel::glb::iweb_srv_ini_op** out) override;
    bool create_user_lst_mgr(qel::glb::iuser_lst_mgr** out) override;
    bool create_user_auth_mgr(qel::glb::iuser_auth_mgr** out) override;
    bool create_online_notify_mgr(qel::glb::ionline_notify_mgr** out) override;
    bool create_global_res_string_mgr(qel::glb::iglobal_res_string_mgr** out) override;
    bool create_user_status_mgr(qel::glb::iuser_status_mgr** out) override;
    bool create_user_status_info(qel::glb::iuser_status_info** out) override;
    bool create_buddy_mgr(qel::glb::ibuddy_mgr** out) override;
    bool create_buddy_group_info(qel::glb::ibuddy_group_info** out) override;
    bool create_buddy_group_mgr(qel::glb::ibuddy_group_mgr** out) override;
    bool create_tribe_member_info(qel::glb::itribe_member_info** out) override;
    bool create_tribe_info(qel::glb::itribe_info** out) override;
    bool create_tribe_mgr(qel::glb::itribe_mgr** out) override;
    bool create_employee_info(qel::glb::iemployee_info** out) override;
    bool create_enterprise_info(qel::glb::ienterprise_info** out) override;
    bool create_enterprise_mgr(qel::glb::ienterprise_mgr** out) override;
    bool create_recent_chat_mgr(qel::glb::irecent_chat_mgr** out) override;
    bool create_person_info(qel::glb::iperson_info** out) override;
    bool create_person_mgr(qel::glb::iperson_mgr** out) override;
    bool create_common_data_mgr(qel::glb::icommon_data_mgr** out) override;
    bool create_ent_url_cfg_mgr(qel::glb::ient_url_config_mgr** out) override;
    bool create_busi_notice_msgtype_info(qel::data::ibusi_notice_msgtype_info** out) override;
    bool create_busi_notice_info(qel::data::ibusi_notice_info** out) override;
    bool create_busi_notice_child_info(qel::data::ibusi_notice_child_info** out) override;
    bool create_busi_notice_center(qel::glb::ibusi_notice_center_mgr** out) override;
    bool create_notice_center(qel::glb::inotice_center_mgr** out) override;
    bool create_cache_msg_info(qel::glb::icache_msg_info** out) override;
    bool create_cache_msg_mgr(qel::glb::icache_msg_mgr** out) override;
    bool get_sys_cfg(::isqlite3_db** out) override;
    bool get_sqlite3_db(::isqlite3_db** out) override;
    bool create_call_record_info(qel::data::icall_record_info** out) override;
    bool create_call_record_op(qel::data::icall_record_op** out) override;
    bool create_chat_log_info(qel::data::ichat_log_info** out) override;
    bool create_chat_log_op(qel::data::ichat_log_op** out) override;
    bool create_chat_img_log_info(qel::data::ichat_img_log_info** out) override;
    bool create_chat_img_log_op(qel::data::ichat_img_log_op** out) override;
    bool create_cef_downloader_info(qel::data::icef_downloader_info** out) override;
    bool create_cef_recstore(qel::data::icef_recstore** out) override;
    bool create_user_info(qel::glb::iuser_info** out) override;
    bool create_data_user_info(qel::data::iuser_info** out) override;
    bool create_user_op(qel::data::iuser_op** out) override;
    bool create_clan_info(qel::data::iclan_info** out) override;
    bool create_clan_op(qel::data::iclan_op** out) override;
    bool create_contact_info_ex(qel::data::icontact_info_ex** out) override;
    bool create_contact_op_ex(qel::data::icontact_op_ex** out) override;
    bool create_chat_reply_op(qel::data::ichat_reply_op** out) override;
    bool create_login_info(qel::data::ilogin_info** out) override;
    bool create_login_info_op(qel::data::ilogin_info_op** out) override;
    bool create_recent_chat_info(qel::data::irecent_chat_info** out) override;
    bool create_recent_chat_op(qel::data::irecent_chat_op** out) override;
    bool create_recv_file_info(qel::data::irecv_file_info** out) override;
    bool create_recv_file_record_op(qel::data::irecv_file_record_op** out) override;
    bool create_version_mgr(qel::data::iversion_mgr** out) override;
    bool create_push_msg_info(qel::data::ipush_msg_info** out) override;
    bool create_push_msg_op(qel::data::ipush_msg_op** out) override;
    bool create_sys_msg_info(qel::data::isys_msg_info** out) override;
    bool create_sys_msg_op(qel::data::isys_msg_op** out) override;
    bool create_data_enterprise_info(qel::data::idata_enterprise_info** out) override;
    bool create_enterprise_op(qel::data::ienterprise_op** out) override;
    bool create_sync_msg_info(qel::data::isync_msg_info** out) override;
    bool create_sync_msg_op(qel::data::isync_msg_op** out) override;
    bool create_sync_msg_mgr(qel::glb::isync_msg_mgr** out) override;
    bool create_icfg_read_mgr(qel::glb::icfg_read_mgr** out) override;
};

}  // namespace statebank
