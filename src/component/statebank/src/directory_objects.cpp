#include "statebank/directory_objects.h"

#include <ctime>
#include <cwchar>

#include "statebank/directory_changes.h"
#include "statebank/directory_log.h"
#include "statebank/dll_object.h"

namespace statebank {
namespace {

using qel::glb::idepart_member;
using qel::glb::iglobal_employee_info;

const wchar_t* text_or_empty(qel::kx::istr* text) {
    return text ? text->c_str() : L"";
}

}  // namespace

template <class Record>
Record* new_module_record(int32_t id) {
    void* out = nullptr;
    dll_object* module = module_object();
    if (!module || !module->query_interface_by_iid(&out, id)) return nullptr;
    return static_cast<Record*>(out);
}
template qel::glb::iglobal_depart_info* new_module_record<qel::glb::iglobal_depart_info>(int32_t);
template qel::glb::iglobal_employee_info* new_module_record<qel::glb::iglobal_employee_info>(int32_t);
template qel::glb::iglobal_enterprise_info* new_module_record<qel::glb::iglobal_enterprise_info>(int32_t);

bool has_text(const wchar_t* text) {
    return text && *text;
}

bool depart_member_impl::clone(idepart_member** out) {
    if (!out) return false;
    auto* copy = new depart_member_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool depart_member_impl::copy_from(idepart_member* other) {
    if (!other) return false;
    sort_no = other->sort_no;
    identity = other->identity;
    depart_id->assign(other->depart_id->c_str());
    position->assign(other->position->c_str());
    return true;
}

depart_info_impl::depart_info_impl(qel::glb::iglobal_depart_info* taken_record) {
    record = taken_record ? taken_record : new_module_record<qel::glb::iglobal_depart_info>(2014);
    if (!record)
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR,
                      L"depart_info_impl::depart_info_impl() query idepart_info failed");
    child_ids = &children_;
    member_ids = &members_;
}

depart_info_impl::~depart_info_impl() {
    if (record) record->release();
}

bool depart_info_impl::clone(qel::glb::idepart_info** out) {
    if (!out || !record) return false;
    auto* copy = new depart_info_impl;
    if (!copy->record) {
        copy->release();
        return false;
    }
    const bool copied = copy->copy_from(this);
    *out = copy;
    return copied;
}

int32_t depart_info_impl::get_ent_id() {
    return record ? record->ent_id : 0;
}
const wchar_t* depart_info_impl::get_depart_id() {
    return text_or_empty(record ? record->depart_id : nullptr);
}
const wchar_t* depart_info_impl::get_name() {
    return text_or_empty(record ? record->name_text : nullptr);
}
const wchar_t* depart_info_impl::get_synopsis() {
    return text_or_empty(record ? record->synopsis : nullptr);
}
int32_t depart_info_impl::get_orders() {
    return record ? record->orders : 0;
}
const wchar_t* depart_info_impl::get_parent_id() {
    return text_or_empty(record ? record->parent_id : nullptr);
}
void depart_info_impl::set_ent_id(int32_t value) {
    if (record) record->ent_id = value;
}
void depart_info_impl::set_depart_id(const wchar_t* value) {
    if (record) record->depart_id->assign(value);
}
void depart_info_impl::set_name(const wchar_t* value) {
    if (record) record->name_text->assign(value);
}
void depart_info_impl::set_synopsis(const wchar_t* value) {
    if (record) record->synopsis->assign(value);
}
void depart_info_impl::set_orders(int32_t value) {
    if (record) record->orders = value;
}
void depart_info_impl::set_parent_id(const wchar_t* value) {
    if (record) record->parent_id->assign(value);
}

bool depart_info_impl::copy_from(qel::glb::idepart_info* other) {
    if (!other) return false;
    if (record && other->record) record->copy_from(other->record);
    for (const std::wstring& id : *other->child_ids->data()) children_.push_back(id.c_str());
    for (uint32_t id : *other->member_ids->data()) members_.push_back(id);
    note_directory_change();
    return true;
}

employee_info_impl::employee_info_impl(iglobal_employee_info* taken_record) {
    record = taken_record ? taken_record : new_module_record<iglobal_employee_info>(2015);
    if (!record)
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR,
                      L"employee_info_impl::employee_info_impl() query ienterprise_member failed");
    memberships = &memberships_;
}

employee_info_impl::~employee_info_impl() {
    if (record) record->release();
}

bool employee_info_impl::clone(qel::glb::iemployee_info** out) {
    if (!out || !record) return false;
    auto* copy = new employee_info_impl;
    if (!copy->record) {
        copy->release();
        return false;
    }
    const bool copied = copy->copy_from(this);
    *out = copy;
    return copied;
}

void employee_info_impl::set_text(qel::kx::istr* iglobal_employee_info::*field, const wchar_t* value) {
    if (record) (record->*field)->assign(value);
}

qel::kx::istr* employee_info_impl::text(qel::kx::istr* iglobal_employee_info::*field) {
    return record ? record->*field : &no_text_;
}

void employee_info_impl::set_user_id(int32_t value) {
    if (record) record->user_id = static_cast<uint32_t>(value);
}
int32_t employee_info_impl::get_user_id() {
    return record ? static_cast<int32_t>(record->user_id) : 0;
}
void employee_info_impl::set_real_name(const wchar_t* value) {
    set_text(&iglobal_employee_info::real_name, value);
}
qel::kx::istr* employee_info_impl::get_real_name() {
    return text(&iglobal_employee_info::real_name);
}
void employee_info_impl::set_mobile(const wchar_t* value) {
    set_text(&iglobal_employee_info::mobile, value);
}
qel::kx::istr* employee_info_impl::get_mobile() {
    return text(&iglobal_employee_info::mobile);
}
void employee_info_impl::set_tel_office(const wchar_t* value) {
    set_text(&iglobal_employee_info::tel_office, value);
}
qel::kx::istr* employee_info_impl::get_tel_office() {
    return text(&iglobal_employee_info::tel_office);
}
void employee_info_impl::set_tel_fix(const wchar_t* value) {
    set_text(&iglobal_employee_info::tel_fix, value);
}
qel::kx::istr* employee_info_impl::get_tel_fix() {
    return text(&iglobal_employee_info::tel_fix);
}
void employee_info_impl::set_faxno(const wchar_t* value) {
    set_text(&iglobal_employee_info::faxno, value);
}
qel::kx::istr* employee_info_impl::get_faxno() {
    return text(&iglobal_employee_info::faxno);
}
void employee_info_impl::set_email(const wchar_t* value) {
    set_text(&iglobal_employee_info::email, value);
}
qel::kx::istr* employee_info_impl::get_email() {
    return text(&iglobal_employee_info::email);
}
void employee_info_impl::set_staffid(const wchar_t* value) {
    set_text(&iglobal_employee_info::staffid, value);
}
qel::kx::istr* employee_info_impl::get_staffid() {
    return text(&iglobal_employee_info::staffid);
}
void employee_info_impl::set_ent_id(int32_t value) {
    if (record) record->ent_id = value;
}
int32_t employee_info_impl::get_ent_id() {
    return record ? record->ent_id : 0;
}
void employee_info_impl::set_identity(int32_t value) {
    if (record) record->identity = value;
}
int32_t employee_info_impl::get_identity() {
    return record ? record->identity : 0;
}
void employee_info_impl::set_extra_value(int32_t value) {
    if (record) record->extra_value = value;
}
int32_t employee_info_impl::get_extra_value() {
    return record ? record->extra_value : 0;
}

idepart_member* employee_info_impl::first_membership(const wchar_t* dep_id) {
    for (qel::kx::interface_base* entry : *memberships_.data()) {
        auto* membership = static_cast<idepart_member*>(entry);
        if (std::wcscmp(membership->depart_id->c_str(), dep_id) == 0) return membership;
    }
    return nullptr;
}

idepart_member* employee_info_impl::last_membership(const wchar_t* dep_id) {
    idepart_member* last = nullptr;
    for (qel::kx::interface_base* entry : *memberships_.data()) {
        auto* membership = static_cast<idepart_member*>(entry);
        if (std::wcscmp(membership->depart_id->c_str(), dep_id) == 0) last = membership;
    }
    return last;
}

void employee_info_impl::SetIdentity(const wchar_t* dep_id, int32_t identity) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_INFO, L"employee_info_impl::SetIdentity depId is null or empty!");
        return;
    }
    if (idepart_member* membership = first_membership(dep_id)) membership->identity = identity;
}

int32_t employee_info_impl::GetIden(const wchar_t* dep_id) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_INFO, L"employee_info_impl::GetIden depId is null or empty!");
        return 0;
    }
    idepart_member* membership = last_membership(dep_id);
    return membership ? membership->identity : 0;
}

void employee_info_impl::SetSortNo(const wchar_t* dep_id, int32_t sort_no) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_INFO, L"employee_info_impl::SetSortNo depId is null or empty!");
        return;
    }
    if (idepart_member* membership = first_membership(dep_id)) membership->sort_no = sort_no;
}

int32_t employee_info_impl::GetSortNo(const wchar_t* dep_id) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_INFO, L"employee_info_impl::GetSortNo depId is null or empty!");
        return 0;
    }
    idepart_member* membership = last_membership(dep_id);
    return membership ? membership->sort_no : 0;
}

void employee_info_impl::SetPosition(const wchar_t* dep_id, const wchar_t* position) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_INFO, L"employee_info_impl::SetPosition depId is null or empty!");
        return;
    }
    if (!position) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_INFO, L"employee_info_impl::SetPosition sPosition is null!");
        return;
    }
    if (idepart_member* membership = first_membership(dep_id)) membership->position->assign(position);
}

std::wstring employee_info_impl::GetPosition(const wchar_t* dep_id) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_INFO, L"employee_info_impl::GetPosition depId is null or empty!");
        return {};
    }
    idepart_member* membership = first_membership(dep_id);
    return membership ? membership->position->c_str() : L"";
}

int64_t employee_info_impl::touch_update_time() {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    if (record) record->update_time = now;
    return now;
}

int64_t employee_info_impl::get_update_time() {
    return record ? record->update_time : 0;
}

bool employee_info_impl::copy_from(qel::glb::iemployee_info* other) {
    if (!other) return false;
    if (record && other->record) record->copy_from(other->record);
    for (qel::kx::interface_base* entry : *other->memberships->data()) {
        idepart_member* copy = nullptr;
        if (static_cast<idepart_member*>(entry)->clone(&copy)) memberships_.push_back(copy);
    }
    return true;
}

}  // namespace statebank
