#include "statebank/pemo_op_impl.h"

#include "statebank/dll_object.h"
#include "statebank/module_functions.h"

namespace statebank {
namespace {

// The manager of that interface name (null while not made).
template <class T>
bool named_manager(T** out, const wchar_t* name) {
    void* found = nullptr;
    if (!out || !find_by_name(&found, name)) return false;
    *out = static_cast<T*>(found);
    return true;
}

// A new record of the module by object id.
template <class T>
bool new_record(T** out, int32_t id) {
    dll_object* module = module_object();
    void* made = nullptr;
    if (!out || !module || !module->query_interface_by_iid(&made, id)) return false;
    *out = static_cast<T*>(made);
    return true;
}

// A new record of the module by name (the tribe records).
template <class T>
bool record_by_name(T** out, const wchar_t* name) {
    void* made = nullptr;
    if (!out || !find_by_name(&made, name) || !made) return false;
    *out = static_cast<T*>(made);
    return true;
}

template <class T>
bool store_object(T** out, int32_t id) {
    void* made = nullptr;
    const bool ok = out && recstore_query_interface_by_iid(&made, id);
    if (out) *out = static_cast<T*>(made);
    return ok;
}

template <class T>
bool handle(T** out, const wchar_t* name) {
    void* made = nullptr;
    const bool ok = out && data_query_interface(&made, name);
    if (out) *out = static_cast<T*>(made);
    return ok;
}

}  // namespace

#define STATEBANK_GETTER(getter, type, how) \
    bool pemo_op_impl::getter(type** out) { \
        return how;                         \
    }

STATEBANK_GETTER(create_user_mgr, qel::glb::iuser_mgr, named_manager(out, L"iuser_mgr"))
STATEBANK_GETTER(create_cfg_mgr, qel::glb::icfg_mgr, named_manager(out, L"icfg_mgr"))
STATEBANK_GETTER(create_web_srv_ini_op, qel::glb::iweb_srv_ini_op, named_manager(out, L"iweb_srv_ini_op"))
STATEBANK_GETTER(create_user_lst_mgr, qel::glb::iuser_lst_mgr, named_manager(out, L"iuser_lst_mgr"))
STATEBANK_GETTER(create_user_auth_mgr, qel::glb::iuser_auth_mgr, named_manager(out, L"iuser_auth_mgr"))
STATEBANK_GETTER(create_online_notify_mgr, qel::glb::ionline_notify_mgr,
                 named_manager(out, L"ionline_notify_mgr"))
STATEBANK_GETTER(create_global_res_string_mgr, qel::glb::iglobal_res_string_mgr,
                 named_manager(out, L"iglobal_res_string_mgr"))
STATEBANK_GETTER(create_user_status_mgr, qel::glb::iuser_status_mgr, named_manager(out, L"iuser_status_mgr"))
STATEBANK_GETTER(create_user_status_info, qel::glb::iuser_status_info, new_record(out, 2007))
STATEBANK_GETTER(create_buddy_mgr, qel::glb::ibuddy_mgr, named_manager(out, L"ibuddy_mgr"))
STATEBANK_GETTER(create_buddy_group_info, qel::glb::ibuddy_group_info, new_record(out, 2006))
STATEBANK_GETTER(create_buddy_group_mgr, qel::glb::ibuddy_group_mgr, named_manager(out, L"ibuddy_group_mgr"))
STATEBANK_GETTER(create_tribe_member_info, qel::glb::itribe_member_info,
                 record_by_name(out, L"itribe_member_info"))
STATEBANK_GETTER(create_tribe_info, qel::glb::itribe_info, record_by_name(out, L"itribe_info"))
STATEBANK_GETTER(create_tribe_mgr, qel::glb::itribe_mgr, named_manager(out, L"itribe_mgr"))
STATEBANK_GETTER(create_employee_info, qel::glb::iemployee_info, new_record(out, 2003))
STATEBANK_GETTER(create_enterprise_info, qel::glb::ienterprise_info, new_record(out, 2004))
STATEBANK_GETTER(create_enterprise_mgr, qel::glb::ienterprise_mgr, named_manager(out, L"ienterprise_mgr"))
STATEBANK_GETTER(create_recent_chat_mgr, qel::glb::irecent_chat_mgr, named_manager(out, L"irecent_chat_mgr"))
STATEBANK_GETTER(create_person_info, qel::glb::iperson_info, new_record(out, 2008))
STATEBANK_GETTER(create_person_mgr, qel::glb::iperson_mgr, named_manager(out, L"iperson_mgr"))
STATEBANK_GETTER(create_common_data_mgr, qel::glb::icommon_data_mgr, named_manager(out, L"icommon_data_mgr"))
STATEBANK_GETTER(create_ent_url_cfg_mgr, qel::glb::ient_url_config_mgr,
                 named_manager(out, L"ient_url_config_mgr"))
STATEBANK_GETTER(create_busi_notice_msgtype_info, qel::data::ibusi_notice_msgtype_info,
                 store_object(out, 4208))
STATEBANK_GETTER(create_busi_notice_info, qel::data::ibusi_notice_info, store_object(out, 4209))
STATEBANK_GETTER(create_busi_notice_child_info, qel::data::ibusi_notice_child_info, store_object(out, 4210))
STATEBANK_GETTER(create_busi_notice_center, qel::glb::ibusi_notice_center_mgr,
                 named_manager(out, L"ibusi_notice_center_mgr"))
STATEBANK_GETTER(create_notice_center, qel::glb::inotice_center_mgr,
                 named_manager(out, L"inotice_center_mgr"))
STATEBANK_GETTER(create_cache_msg_info, qel::glb::icache_msg_info, new_record(out, 2009))
STATEBANK_GETTER(create_cache_msg_mgr, qel::glb::icache_msg_mgr, named_manager(out, L"icache_msg_mgr"))
STATEBANK_GETTER(get_sys_cfg, ::isqlite3_db, handle(out, L"isys_cfg"))
STATEBANK_GETTER(get_sqlite3_db, ::isqlite3_db, handle(out, L"isqlite3_db"))
STATEBANK_GETTER(create_call_record_info, qel::data::icall_record_info, store_object(out, 4152))
STATEBANK_GETTER(create_call_record_op, qel::data::icall_record_op, store_object(out, 4153))
STATEBANK_GETTER(create_chat_log_info, qel::data::ichat_log_info, store_object(out, 4156))
STATEBANK_GETTER(create_chat_log_op, qel::data::ichat_log_op, store_object(out, 4157))
STATEBANK_GETTER(create_chat_img_log_info, qel::data::ichat_img_log_info, store_object(out, 4187))
STATEBANK_GETTER(create_chat_img_log_op, qel::data::ichat_img_log_op, store_object(out, 4189))
STATEBANK_GETTER(create_cef_downloader_info, qel::data::icef_downloader_info, store_object(out, 5002))
STATEBANK_GETTER(create_cef_recstore, qel::data::icef_recstore, store_object(out, 5003))
STATEBANK_GETTER(create_user_info, qel::glb::iuser_info, new_record(out, 2012))
STATEBANK_GETTER(create_data_user_info, qel::data::iuser_info, store_object(out, 4167))
STATEBANK_GETTER(create_user_op, qel::data::iuser_op, store_object(out, 4168))
STATEBANK_GETTER(create_clan_info, qel::data::iclan_info, store_object(out, 4164))
STATEBANK_GETTER(create_clan_op, qel::data::iclan_op, store_object(out, 4166))
STATEBANK_GETTER(create_contact_info_ex, qel::data::icontact_info_ex, store_object(out, 4159))
STATEBANK_GETTER(create_contact_op_ex, qel::data::icontact_op_ex, store_object(out, 4163))
STATEBANK_GETTER(create_chat_reply_op, qel::data::ichat_reply_op, store_object(out, 4155))
STATEBANK_GETTER(create_login_info, qel::data::ilogin_info, store_object(out, 4180))
STATEBANK_GETTER(create_login_info_op, qel::data::ilogin_info_op, store_object(out, 4181))
STATEBANK_GETTER(create_recent_chat_info, qel::data::irecent_chat_info, store_object(out, 4182))
STATEBANK_GETTER(create_recent_chat_op, qel::data::irecent_chat_op, store_object(out, 4183))
STATEBANK_GETTER(create_recv_file_info, qel::data::irecv_file_info, store_object(out, 4186))
STATEBANK_GETTER(create_recv_file_record_op, qel::data::irecv_file_record_op, store_object(out, 4188))
STATEBANK_GETTER(create_version_mgr, qel::data::iversion_mgr, store_object(out, 4194))
STATEBANK_GETTER(create_push_msg_info, qel::data::ipush_msg_info, store_object(out, 4196))
STATEBANK_GETTER(create_push_msg_op, qel::data::ipush_msg_op, store_object(out, 4197))
STATEBANK_GETTER(create_sys_msg_info, qel::data::isys_msg_info, store_object(out, 4198))
STATEBANK_GETTER(create_sys_msg_op, qel::data::isys_msg_op, store_object(out, 4199))
STATEBANK_GETTER(create_data_enterprise_info, qel::data::idata_enterprise_info, store_object(out, 4200))
STATEBANK_GETTER(create_enterprise_op, qel::data::ienterprise_op, store_object(out, 4204))
STATEBANK_GETTER(create_sync_msg_info, qel::data::isync_msg_info, store_object(out, 4206))
STATEBANK_GETTER(create_sync_msg_op, qel::data::isync_msg_op, store_object(out, 4207))
STATEBANK_GETTER(create_sync_msg_mgr, qel::glb::isync_msg_mgr, named_manager(out, L"isync_msg_mgr"))
STATEBANK_GETTER(create_icfg_read_mgr, qel::glb::icfg_read_mgr, named_manager(out, L"icfg_read_mgr"))

}  // namespace statebank
