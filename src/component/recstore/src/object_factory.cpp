#include "recstore/object_factory.h"

#include <cwchar>

#include "interface/container_impl.h"
#include "interface/module_ids.h"
#include "recstore/busi_notice_center_op.h"
#include "recstore/chat_extras_op.h"
#include "recstore/chat_log_op.h"
#include "recstore/clan_op.h"
#include "recstore/contact_ex_op.h"
#include "recstore/enterprise_op.h"
#include "recstore/enterprise_records.h"
#include "recstore/history_tables_op.h"
#include "recstore/hotkey_op.h"
#include "recstore/login_info_op.h"
#include "recstore/notice_template_impl.h"
#include "recstore/push_msg_log_op.h"
#include "recstore/recent_chat_op.h"
#include "recstore/recv_file_record_op.h"
#include "recstore/sync_msg_op.h"
#include "recstore/sys_msg_op.h"
#include "recstore/ui_config_op.h"
#include "recstore/user_config_op.h"
#include "recstore/user_op.h"
#include "recstore/version_mgr_op.h"

namespace recstore {
namespace {

namespace names = qel::kx::recstore_names;
using creator = void* (*)();

// The object as its interface pointer.
template <class Impl, class Interface>
void* make() {
    return static_cast<Interface*>(new Impl);
}

struct factory_row {
    const wchar_t* name;  // null: reachable by id only
    int32_t id;           // 0: reachable by name only
    creator create;       // null: not made by this build
};

// Every name and id of the store, in the order statebank and the callers know them.
constexpr factory_row kRows[] = {
    {names::icall_record_info, 4152, make<qel::data::call_record_info_impl, qel::data::icall_record_info>},
    {names::icall_record_op, 4153, make<qel::data::call_record_op_impl, qel::data::icall_record_op>},
    {names::ui_config, 0, make<qel::data::ui_config_impl, qel::data::ui_config>},
    {names::icef_recstore, 5003, make<qel::data::cef_recstore_impl, qel::data::icef_recstore>},
    {names::iuser_config, 4154, make<qel::data::user_config_impl, qel::data::iuser_config>},
    {names::ichat_reply_op, 4155, make<qel::data::chat_reply_op_impl, qel::data::ichat_reply_op>},
    {names::ichat_log_info, 4156, make<qel::data::chat_log_info_impl, qel::data::ichat_log_info>},
    {names::ichat_log_op, 4157, make<qel::data::chat_log_op_impl, qel::data::ichat_log_op>},
    {names::ichat_img_log_info, 4187, make<qel::data::chat_img_log_info_impl, qel::data::ichat_img_log_info>},
    {names::ichat_img_log_op, 4189, make<qel::data::chat_img_log_op_impl, qel::data::ichat_img_log_op>},
    {names::icontact_info_ex, 4159, make<qel::data::contact_info_ex_impl, qel::data::icontact_info_ex>},
    {names::icontact_op_ex, 4163, make<qel::data::contact_op_ex_impl, qel::data::icontact_op_ex>},
    {names::icontact_group_ex, 0, make<qel::data::contact_group_ex_impl, qel::data::icontact_group_ex>},
    {names::iclan_info, 4164, make<qel::data::clan_info_impl, qel::data::iclan_info>},
    {names::iclan_member, 4165, make<qel::data::clan_member_impl, qel::data::iclan_member>},
    {names::iclan_op, 4166, make<qel::data::clan_op_impl, qel::data::iclan_op>},
    {names::iuser_info, 4167, make<qel::data::user_info_impl, qel::data::iuser_info>},
    {names::iuser_op, 4168, make<qel::data::user_op_impl, qel::data::iuser_op>},
    {names::ilogin_info, 4180, make<qel::data::login_info_impl, qel::data::ilogin_info>},
    {names::ilogin_info_op, 4181, make<qel::data::login_info_op_impl, qel::data::ilogin_info_op>},
    {names::irecent_chat_info, 4182, make<qel::data::recent_chat_info_impl, qel::data::irecent_chat_info>},
    {names::irecent_chat_op, 4183, make<qel::data::recent_chat_op_impl, qel::data::irecent_chat_op>},
    {names::irecv_file_info, 4186, make<qel::data::recv_file_info_impl, qel::data::irecv_file_info>},
    {names::irecv_file_record_op, 4188,
     make<qel::data::recv_file_record_op_impl, qel::data::irecv_file_record_op>},
    {names::iversion_mgr, 4194, make<qel::data::version_mgr_op, qel::data::iversion_mgr>},
    {names::isys_msg_info, 4198, make<qel::data::sys_msg_info_impl, qel::data::isys_msg_info>},
    {names::isys_msg_op, 4199, make<qel::data::sys_msg_op_impl, qel::data::isys_msg_op>},
    {names::ienterprise_info, 4200,
     make<qel::data::data_enterprise_info_impl, qel::data::idata_enterprise_info>},
    {names::ienterprise_member, 4202,
     make<qel::data::data_enterprise_member_impl, qel::data::idata_enterprise_member>},
    {names::idepart_info, 4201, make<qel::data::data_depart_info_impl, qel::data::idata_depart_info>},
    {names::idepart_member, 4203, make<qel::data::data_depart_member_impl, qel::data::idata_depart_member>},
    {names::ienterprise_op, 4204, make<qel::data::enterprise_op_impl, qel::data::ienterprise_op>},
    {names::iat_record_op, 4205, make<qel::data::at_record_op_impl, qel::data::iat_record_op>},
    {names::isync_msg_info, 4206, make<qel::data::sync_msg_info_impl, qel::data::isync_msg_info>},
    {names::isync_msg_op, 4207, make<qel::data::sync_msg_op_impl, qel::data::isync_msg_op>},
    {names::ibusi_notice_msgtype_info, 4208,
     make<qel::data::busi_notice_msgtype_icon_info_impl, qel::data::ibusi_notice_msgtype_info>},
    {names::ibusi_notice_info, 4209, make<qel::data::busi_notice_info_impl, qel::data::ibusi_notice_info>},
    {names::ibusi_notice_child_info, 4210,
     make<qel::data::busi_notice_child_info_impl, qel::data::ibusi_notice_child_info>},
    {names::ibusi_notice_center, 4211,
     make<qel::data::busi_notice_center_op_impl, qel::data::ibusi_notice_center>},
    {names::INoticeOp, 0, make<qel::data::NoticeOp, qel::data::INoticeOp>},
    // The module-wide hot-key object, no reference added: its release does nothing.
    {names::ihotkey, 0, [] { return static_cast<void*>(recstore::shared_hotkeys()); }},
    // By id only: a separate hot-key object, the push message log's record and object, the
    // browser download record.
    {nullptr, 4195, make<qel::data::hotkey_op, qel::data::ihotkey>},
    {nullptr, 4196, make<qel::data::push_msg_log_info_impl, qel::data::ipush_msg_info>},
    {nullptr, 4197, make<qel::data::push_msg_log_op_impl, qel::data::ipush_msg_op>},
    {nullptr, 5002, make<qel::data::cef_downloader_info_impl, qel::data::icef_downloader_info>},
};

bool create_from(const factory_row* row, void** out) {
    if (!row || !row->create || !out) return false;
    void* made = row->create();
    if (!made) return false;
    *out = made;
    return true;
}

}  // namespace

bool create_by_name(void** out, const wchar_t* name) {
    if (!name) return false;
    if (std::wcscmp(name, qel::kx::qel_param_name_ivec_str_t::text) == 0) {
        if (!out) return false;
        *out = static_cast<qel::kx::ivec_str*>(new qel::kx::ivec_str_impl);
        return true;
    }
    for (const auto& row : kRows) {
        if (row.name && std::wcscmp(row.name, name) == 0) return create_from(&row, out);
    }
    return false;
}

bool create_by_id(void** out, int32_t id) {
    if (id == 0) return false;
    for (const auto& row : kRows) {
        if (row.id == id) return create_from(&row, out);
    }
    return false;
}

}  // namespace recstore
