#include "recstore/object_factory.h"

#include <cwchar>

#include "interface/container_impl.h"
#include "interface/module_ids.h"
#include "recstore/chat_extras_op.h"
#include "recstore/chat_log_op.h"
#include "recstore/clan_op.h"
#include "recstore/contact_ex_op.h"
#include "recstore/history_tables_op.h"
#include "recstore/login_info_op.h"
#include "recstore/recent_chat_op.h"
#include "recstore/sync_msg_op.h"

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
    {names::ui_config, 0, nullptr},
    {names::icef_recstore, 5003, make<qel::data::cef_recstore_impl, qel::data::icef_recstore>},
    {names::iuser_config, 4154, nullptr},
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
    {names::iuser_info, 4167, nullptr},
    {names::iuser_op, 4168, nullptr},
    {names::ilogin_info, 4180, make<qel::data::login_info_impl, qel::data::ilogin_info>},
    {names::ilogin_info_op, 4181, make<qel::data::login_info_op_impl, qel::data::ilogin_info_op>},
    {names::irecent_chat_info, 4182, make<qel::data::recent_chat_info_impl, qel::data::irecent_chat_info>},
    {names::irecent_chat_op, 4183, make<qel::data::recent_chat_op_impl, qel::data::irecent_chat_op>},
    {names::irecv_file_info, 4186, nullptr},
    {names::irecv_file_record_op, 4188, nullptr},
    {names::iversion_mgr, 4194, nullptr},
    {names::isys_msg_info, 4198, nullptr},
    {names::isys_msg_op, 4199, nullptr},
    {names::ienterprise_info, 4200, nullptr},
    {names::ienterprise_member, 4202, nullptr},
    {names::idepart_info, 4201, nullptr},
    {names::idepart_member, 4203, nullptr},
    {names::ienterprise_op, 4204, nullptr},
    {names::iat_record_op, 4205, make<qel::data::at_record_op_impl, qel::data::iat_record_op>},
    {names::isync_msg_info, 4206, make<qel::data::sync_msg_info_impl, qel::data::isync_msg_info>},
    {names::isync_msg_op, 4207, make<qel::data::sync_msg_op_impl, qel::data::isync_msg_op>},
    {names::ibusi_notice_msgtype_info, 4208, nullptr},
    {names::ibusi_notice_info, 4209, nullptr},
    {names::ibusi_notice_child_info, 4210, nullptr},
    {names::ibusi_notice_center, 4211, nullptr},
    {names::INoticeOp, 0, nullptr},
    // By id only: a separate hot-key object, the push message log's record and object, the
    // browser download record.
    {nullptr, 4195, nullptr},
    {nullptr, 4196, nullptr},
    {nullptr, 4197, nullptr},
    {nullptr, 5002, make<qel::data::cef_downloader_info_impl, qel::data::icef_downloader_info>},
};

bool create_from(const factory_row* row, void** out) {
    if (!row || !row->create || !out) return false;
    *out = row->create();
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
