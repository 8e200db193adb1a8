#include "statebank/directory_records.h"

namespace statebank {
namespace {

using namespace qel::glb;

// Copies the listed text members by value.
template <class Record, size_t N>
void copy_texts(Record* to, Record* from, qel::kx::istr* Record::*const (&texts)[N]) {
    for (auto text : texts) (to->*text)->assign((from->*text)->c_str());
}

template <class Impl, class Interface>
bool clone_into(Interface* self, Interface** out) {
    if (!out) return false;
    auto* copy = new Impl;
    copy->copy_from(self);
    *out = copy;
    return true;
}

}  // namespace

bool global_enterprise_info_impl::clone(iglobal_enterprise_info** out) {
    return clone_into<global_enterprise_info_impl, iglobal_enterprise_info>(this, out);
}

bool global_enterprise_info_impl::copy_from(iglobal_enterprise_info* other) {
    if (!other) return false;
    static qel::kx::istr* iglobal_enterprise_info::*const texts[] = {
        &iglobal_enterprise_info::full_name, &iglobal_enterprise_info::short_name,
        &iglobal_enterprise_info::synopsis,  &iglobal_enterprise_info::address,
        &iglobal_enterprise_info::postcode,  &iglobal_enterprise_info::email,
        &iglobal_enterprise_info::contact,   &iglobal_enterprise_info::telno,
        &iglobal_enterprise_info::faxno,     &iglobal_enterprise_info::website,
        &iglobal_enterprise_info::billnbr,   &iglobal_enterprise_info::sid,
        &iglobal_enterprise_info::extend,
    };
    ent_id = other->ent_id;
    user_create_number = other->user_create_number;
    industry_id = other->industry_id;
    certificate = other->certificate;
    version = other->version;
    open_invitation = other->open_invitation;
    open_information = other->open_information;
    state = other->state;
    copy_texts<iglobal_enterprise_info>(this, other, texts);
    join_time = other->join_time;
    return true;
}

bool global_depart_info_impl::clone(iglobal_depart_info** out) {
    return clone_into<global_depart_info_impl, iglobal_depart_info>(this, out);
}

bool global_depart_info_impl::copy_from(iglobal_depart_info* other) {
    if (!other) return false;
    static qel::kx::istr* iglobal_depart_info::*const texts[] = {
        &iglobal_depart_info::depart_id, &iglobal_depart_info::parent_id, &iglobal_depart_info::name_text,
        &iglobal_depart_info::synopsis};
    ent_id = other->ent_id;
    orders = other->orders;
    copy_texts<iglobal_depart_info>(this, other, texts);
    return true;
}

bool global_employee_info_impl::clone(iglobal_employee_info** out) {
    return clone_into<global_employee_info_impl, iglobal_employee_info>(this, out);
}

bool global_employee_info_impl::copy_from(iglobal_employee_info* other) {
    if (!other) return false;
    static qel::kx::istr* iglobal_employee_info::*const texts[] = {
        &iglobal_employee_info::real_name,  &iglobal_employee_info::mobile, &iglobal_employee_info::tel_fix,
        &iglobal_employee_info::tel_office, &iglobal_employee_info::faxno,  &iglobal_employee_info::email,
        &iglobal_employee_info::staffid,    &iglobal_employee_info::extend};
    ent_id = other->ent_id;
    user_id = other->user_id;
    copy_texts<iglobal_employee_info>(this, other, texts);
    identity = other->identity;
    update_time = other->update_time;
    return true;
}

}  // namespace statebank
