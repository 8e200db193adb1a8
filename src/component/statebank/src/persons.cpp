#include "statebank/persons.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "interface/data_interface.h"
#include "interface/directory_interface.h"
#include "statebank/module_functions.h"
#include "statebank/users.h"

namespace statebank {
namespace {

using qel::glb::iperson_info;

template <class Interface>
Interface* module_manager(const wchar_t* name) {
    void* found = nullptr;
    return find_by_name(&found, name) ? static_cast<Interface*>(found) : nullptr;
}

std::wstring text_of(qel::kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}

bool is_empty(const wchar_t* text) {
    return !text || !*text;
}

void append_all(qel::kx::ivec_str* to, qel::kx::ivec_str* from) {
    const std::vector<std::wstring> entries = *from->data();
    for (const std::wstring& entry : entries) to->push_back(entry.c_str());
}

void append_text(qel::kx::ivec_str* to, qel::kx::istr* text) {
    if (!text_of(text).empty()) to->push_back(text_of(text).c_str());
}

// Employee entries enter once: the user record's and other enterprises' may carry them already.
void append_new_text(qel::kx::ivec_str* to, qel::kx::istr* text) {
    const std::wstring value = text_of(text);
    const std::vector<std::wstring>& entries = *to->data();
    if (!value.empty() && std::find(entries.begin(), entries.end(), value) == entries.end())
        to->push_back(value.c_str());
}

// Step one of filling: the user list's record. True when it knew the user.
bool fill_from_user(iperson_info* person, uint32_t user_id, bool set_id) {
    auto* users = module_manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr");
    qel::glb::iuser_info* user = nullptr;
    if (!users || !users->get_user_copy(user_id, &user, false) || !user) return false;
    if (set_id) person->user_id->assign(std::to_wstring(user_id).c_str());
    person->nickname->assign(text_of(user->nickname).c_str());
    person->show_name->assign(text_of(user->nickname).c_str());
    person->sex = user->sex;
    person->info_version = user->info_version;
    person->buddy_list_version = user->buddy_list_version;
    person->auth = user->auth;
    person->province_id = user->province_id;
    person->city_id = user->city_id;
    person->info_update_time = user->info_update_time;
    for (auto [to, from] : {std::pair{person->byname, user->byname},
                            {person->face_url, user->face_url},
                            {person->birthday, user->birthday},
                            {person->signature, user->signature},
                            {person->user_text_1, user->user_text_1},
                            {person->user_text_2, user->user_text_2}})
        to->assign(text_of(from).c_str());
    append_text(person->emails, user->email);
    append_text(person->mobiles, user->bind_mobile);
    append_text(person->phones, user->tel_fix_home);
    user->release();
    return true;
}

void fill_from_employee(iperson_info* person, qel::glb::iemployee_info* employee) {
    person->is_employee = 1;
    if (text_of(person->nickname).empty())
        person->nickname->assign(text_of(employee->get_real_name()).c_str());
    if (text_of(person->show_name).empty())
        person->show_name->assign(text_of(employee->get_real_name()).c_str());
    append_new_text(person->mobiles, employee->get_mobile());
    append_new_text(person->phones, employee->get_tel_office());
    append_new_text(person->phones, employee->get_tel_fix());
    append_new_text(person->emails, employee->get_email());
}

uint32_t id_of(const wchar_t* text) {
    return static_cast<uint32_t>(std::wcstoul(text, nullptr, 10));
}

// Asks the user list for each member's record with the fetch flag, so missing ones are requested.
bool fetch_users(qel::kx::ivec_uint32* ids) {
    if (!ids) return true;
    const std::vector<uint32_t> members = *ids->data();
    ids->release();
    if (members.empty()) return true;
    auto* users = module_manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr");
    if (!users) return false;
    for (uint32_t member : members) {
        qel::glb::iuser_info* user = nullptr;
        if (users->get_user_copy(member, &user, true) && user) user->release();
    }
    return true;
}

}  // namespace

bool person_info_impl::clone(iperson_info** out) {
    if (!out) return false;
    auto* copy = new person_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool person_info_impl::copy_from(iperson_info* other) {
    if (!other) return false;
    if (other == this) return true;
    for (auto [to, from] : {std::pair{user_id, other->user_id},
                            {nickname, other->nickname},
                            {show_name, other->show_name},
                            {byname, other->byname},
                            {face_url, other->face_url},
                            {extra_text_1, other->extra_text_1},
                            {extra_text_2, other->extra_text_2},
                            {extra_text_3, other->extra_text_3},
                            {extra_text_4, other->extra_text_4},
                            {extra_text_5, other->extra_text_5},
                            {extra_text_6, other->extra_text_6},
                            {signature, other->signature},
                            {user_text_1, other->user_text_1},
                            {user_text_2, other->user_text_2},
                            {birthday, other->birthday}})
        to->assign(text_of(from).c_str());
    append_all(mobiles, other->mobiles);
    append_all(phones, other->phones);
    append_all(emails, other->emails);
    extra_value = other->extra_value;
    sex = other->sex;
    info_version = other->info_version;
    buddy_list_version = other->buddy_list_version;
    extra_value_2 = other->extra_value_2;
    extra_value_3 = other->extra_value_3;
    is_employee = other->is_employee;
    auth = other->auth;
    province_id = other->province_id;
    city_id = other->city_id;
    info_update_time = other->info_update_time;
    return true;
}

bool person_mgr_impl::get_my_person(iperson_info** out) {
    if (!module_manager<qel::glb::iuser_mgr>(L"iuser_mgr")) return false;
    return find_person(std::to_wstring(signed_in_user_id()).c_str(), out);
}

bool person_mgr_impl::find_person(const wchar_t* user_id, iperson_info** out) {
    if (is_empty(user_id) || !out) return false;
    auto* person = new person_info_impl;
    *out = person;
    person->user_id->assign(user_id);
    fill_from_user(person, id_of(user_id), false);
    auto* enterprises = module_manager<qel::glb::ienterprise_mgr>(L"ienterprise_mgr");
    qel::glb::iemployee_info* employee = nullptr;
    if (enterprises && enterprises->get_member_info_3(id_of(user_id), &employee) && employee) {
        fill_from_employee(person, employee);
        employee->release();
    }
    return true;
}

bool person_mgr_impl::get_person_info(const wchar_t* user_id, iperson_info** out) {
    if (is_empty(user_id) || !out) return false;
    auto* person = new person_info_impl;
    *out = person;
    bool known = fill_from_user(person, id_of(user_id), true);
    auto* enterprises = module_manager<qel::glb::ienterprise_mgr>(L"ienterprise_mgr");
    qel::glb::iemployee_info_vec* employees = nullptr;
    const bool listed = enterprises && enterprises->get_member_info_2(id_of(user_id), &employees);
    // The empty list of a false answer is released too.
    std::vector<qel::glb::iemployee_info*> copies;
    if (employees) {
        if (listed) copies = *employees->data();
        employees->release();
    }
    if (!copies.empty()) {
        known = true;
        if (text_of(person->user_id).empty())
            person->user_id->assign(std::to_wstring(id_of(user_id)).c_str());
    }
    for (qel::glb::iemployee_info* employee : copies) {
        if (!employee) continue;
        fill_from_employee(person, employee);
        employee->release();
    }
    return known;
}

bool person_mgr_impl::fetch_tribe_member_users(const wchar_t* tribe_id, bool) {
    if (is_empty(tribe_id)) return false;
    auto* tribes = module_manager<qel::glb::itribe_mgr>(L"itribe_mgr");
    qel::kx::ivec_uint32* ids = nullptr;
    if (!tribes || !tribes->get_tribe_member_ids(id_of(tribe_id), &ids)) return true;
    return fetch_users(ids);
}

bool person_mgr_impl::fetch_depart_member_users(int32_t ent_id, const wchar_t* dep_id, bool) {
    if (is_empty(dep_id)) return false;
    auto* enterprises = module_manager<qel::glb::ienterprise_mgr>(L"ienterprise_mgr");
    qel::kx::ivec_uint32* ids = nullptr;
    if (!enterprises || !enterprises->get_member_list(static_cast<uint32_t>(ent_id), dep_id, &ids))
        return true;
    return fetch_users(ids);
}

bool person_mgr_impl::refresh_person(const wchar_t* user_id, intptr_t) {
    if (is_empty(user_id)) return false;
    if (auto* users = module_manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr")) {
        qel::glb::iuser_info* user = nullptr;
        if (users->get_user_copy(id_of(user_id), &user, true) && user) user->release();
    }
    return true;
}

#define NOTIFY_LOCK() \
    lock();           \
    qel::kx::interface_lock guard(this)

namespace {

qel::data::iuser_op* new_user_op() {
    void* found = nullptr;
    return recstore_query_interface(&found, L"iuser_op") ? static_cast<qel::data::iuser_op*>(found) : nullptr;
}

}  // namespace

bool online_notify_mgr_impl::load() {
    qel::kx::iface_holder<qel::data::iuser_op> store(new_user_op());
    if (!store) return false;
    NOTIFY_LOCK();
    users_.clear();
    qel::kx::istr2str_map* rows = nullptr;
    const bool read = store->get_online_notify(&rows);
    // The store hands the map out before its query, so a failed read has one to release too.
    qel::kx::iface_holder<qel::kx::istr2str_map> held(rows);
    if (!read || !rows) return false;
    for (rows->move_first(); !rows->is_end(); rows->move_next()) add_user(rows->key(), rows->value(), 0);
    return true;
}

bool online_notify_mgr_impl::save() {
    qel::kx::iface_holder<qel::data::iuser_op> store(new_user_op());
    if (!store) return false;
    NOTIFY_LOCK();
    store->delete_online_notify();
    for (users_.move_first(); !users_.is_end(); users_.move_next())
        store->insert_online_notify(users_.key(), users_.value());
    return true;
}

bool online_notify_mgr_impl::add_user(const wchar_t* user_id, const wchar_t* nickname, intptr_t) {
    if (is_empty(user_id)) return false;
    NOTIFY_LOCK();
    return users_.insert(user_id, nickname ? nickname : L"", false);
}

void online_notify_mgr_impl::remove_user(const wchar_t* user_id) {
    if (is_empty(user_id)) return;
    NOTIFY_LOCK();
    users_.erase(user_id);
}

bool online_notify_mgr_impl::clear() {
    NOTIFY_LOCK();
    users_.clear();
    return true;
}

bool online_notify_mgr_impl::remove_users(qel::kx::ivec_str* user_ids) {
    if (!user_ids) return true;
    NOTIFY_LOCK();
    for (user_ids->move_first(); !user_ids->is_end(); user_ids->move_next()) users_.erase(user_ids->get());
    return true;
}

bool online_notify_mgr_impl::has_user(const wchar_t* user_id) {
    if (is_empty(user_id)) return false;
    NOTIFY_LOCK();
    return users_.find(user_id, false);
}

qel::kx::istr2str_map* online_notify_mgr_impl::get_map() {
    NOTIFY_LOCK();
    return &users_;
}

}  // namespace statebank
