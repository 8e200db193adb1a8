#include "recstore/clan_op.h"

namespace qel::data {

clan_info_impl::clan_info_impl() {
    kx::istr** const members[] = {&clan_id,  &clan_name, &creater_id, &avatar,
                                  &synopsis, &bulletin,  &deptid,     &clan_extra_text};
    for (std::size_t i = 0; i < std::size(members); ++i) *members[i] = &texts_[i];
}

const wchar_t* clan_info_impl::name() {
    return kx::recstore_names::iclan_info;
}

bool clan_info_impl::clone(iclan_info** out) {
    if (!out) return false;
    auto* copy = new clan_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool clan_info_impl::copy_from(iclan_info* source) {
    if (!source) return false;
    clan_id->assign(source->clan_id->c_str());
    clan_name->assign(source->clan_name->c_str());
    creater_id->assign(source->creater_id->c_str());
    avatar->assign(source->avatar->c_str());
    synopsis->assign(source->synopsis->c_str());
    bulletin->assign(source->bulletin->c_str());
    deptid->assign(source->deptid->c_str());
    clan_extra_text->assign(source->clan_extra_text->c_str());
    identity_verification = source->identity_verification;
    open_ivitation = source->open_ivitation;
    show_record = source->show_record;
    attribute = source->attribute;
    group_type = source->group_type;
    group_size = source->group_size;
    group_state = source->group_state;
    ent_id = source->ent_id;
    member_ivitation_flag = source->member_ivitation_flag;
    all_forbit_talk = source->all_forbit_talk;
    reminder = source->reminder;
    // A copy that dropped these would store the group's reminder setting wrongly on its next write.
    reminder_strategy = source->reminder_strategy;
    clan_extra_1 = source->clan_extra_1;
    clan_extra_2 = source->clan_extra_2;
    numbers = source->numbers;
    version = source->version;
    notify_mode = source->notify_mode;
    save_to_server = source->save_to_server;
    create_datetime = source->create_datetime;
    clan_extra_3 = source->clan_extra_3;
    clan_extra_4 = source->clan_extra_4;
    return true;
}

clan_member_impl::clan_member_impl() {
    clan_id = &texts_[0];
    user_id = &texts_[1];
    alias = &texts_[2];
}

const wchar_t* clan_member_impl::name() {
    return kx::recstore_names::iclan_member;
}

bool clan_member_impl::clone(iclan_member** out) {
    if (!out) return false;
    auto* copy = new clan_member_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool clan_member_impl::copy_from(iclan_member* source) {
    if (!source) return false;
    clan_id->assign(source->clan_id->c_str());
    user_id->assign(source->user_id->c_str());
    alias->assign(source->alias->c_str());
    pow = source->pow;
    forbid_talk = source->forbid_talk;
    forbid_type = source->forbid_type;
    return true;
}

}  // namespace qel::data
