#include "statebank/enterprise_mgr_impl.h"

#include <algorithm>
#include <cwchar>

#include "statebank/directory_log.h"
#include "statebank/directory_objects.h"
#include "statebank/directory_requests.h"
#include "statebank/users.h"

namespace statebank {
namespace {

using qel::glb::idepart_info;
using qel::glb::iemployee_info;
using qel::glb::ienterprise_info;

void empty_and_release(ienterprise_info* enterprise) {
    enterprise->clear();
    enterprise->release();
}

}  // namespace

std::vector<std::pair<uint32_t, ienterprise_info*>> enterprise_mgr_impl::listed() {
    std::vector<std::pair<uint32_t, ienterprise_info*>> entries;
    enterprises_.each(
        [&entries](uint32_t id, ienterprise_info* enterprise) { entries.emplace_back(id, enterprise); });
    return entries;
}

ienterprise_info* enterprise_mgr_impl::cached(uint32_t ent_id) {
    return enterprises_.lookup(ent_id, nullptr);
}

ienterprise_info* enterprise_mgr_impl::add_ent(uint32_t ent_id, bool replace) {
    if (ent_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_EMERG, L"enterprise_mgr_impl::add_ent ent_id is 0!");
        return nullptr;
    }
    lock();
    qel::kx::interface_lock guard(this);
    if (ienterprise_info* known = cached(ent_id)) {
        if (!replace) return known;
        enterprises_.erase(ent_id);
        known->release();
    }
    auto* enterprise = new enterprise_info_impl;
    if (!enterprise->record()) {
        enterprise->release();
        return nullptr;
    }
    enterprises_.insert(ent_id, enterprise, false);
    return enterprise;
}

ienterprise_info* enterprise_mgr_impl::get_ent(uint32_t ent_id, bool ask_server) {
    if (ent_id == 0)
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_EMERG, L"enterprise_mgr_impl::get_ent ent_id is unvalid!");
    lock();
    qel::kx::interface_lock guard(this);
    ienterprise_info* enterprise = cached(ent_id);
    if (!enterprise && ask_server) ask_enterprise(ent_id);
    return enterprise;
}

void enterprise_mgr_impl::get_ent_ids(qel::kx::ivec_uint32** out) {
    if (!out) return;
    lock();
    qel::kx::interface_lock guard(this);
    auto* ids = new qel::kx::ivec_uint32_impl;
    for (const auto& entry : listed()) ids->push_back(entry.first);
    *out = ids;
}

bool enterprise_mgr_impl::is_member_in_any_ent(uint32_t user_id) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR, L"enterprise_info_impl::is_member_in_ent user_id invalid");
        return false;
    }
    lock();
    qel::kx::interface_lock guard(this);
    for (const auto& entry : listed()) {
        if (entry.second->has_employee(user_id)) return true;
    }
    return false;
}

bool enterprise_mgr_impl::get_ent_member_info(uint32_t ent_id, uint32_t user_id, iemployee_info** out,
                                              bool ask_server) {
    if (ent_id == 0 || user_id == 0) return false;
    lock();
    qel::kx::interface_lock guard(this);
    ienterprise_info* enterprise = cached(ent_id);
    return enterprise && enterprise->get_member_info(user_id, out, ask_server);
}

iemployee_info* enterprise_mgr_impl::get_member_info(uint32_t ent_id, uint32_t user_id, bool ask_server) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR,
                      L"enterprise_mgr_impl::get_member_info(const TCHAR* user_id) user_id invalid");
        return nullptr;
    }
    lock();
    qel::kx::interface_lock guard(this);
    ienterprise_info* enterprise = cached(ent_id);
    return enterprise ? enterprise->get_employee(user_id, ask_server) : nullptr;
}

bool enterprise_mgr_impl::get_member_info_2(uint32_t user_id, qel::glb::iemployee_info_vec** out) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR, L"enterprise_mgr_impl::get_member_info user_id invalid");
        return false;
    }
    if (!out) return false;
    auto* copies = new employee_info_vec_impl;
    *out = copies;
    lock();
    qel::kx::interface_lock guard(this);
    for (const auto& entry : listed()) {
        iemployee_info* copy = nullptr;
        if (entry.second->get_member_info(user_id, &copy, false)) copies->push_back(copy);
    }
    return !copies->empty();
}

bool enterprise_mgr_impl::get_member_info_3(uint32_t user_id, iemployee_info** out) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR, L"enterprise_mgr_impl::get_member_info user_id invalid");
        return false;
    }
    lock();
    qel::kx::interface_lock guard(this);
    for (const auto& entry : listed()) {
        if (entry.second->get_member_info(user_id, out, false)) return true;
    }
    return false;
}

bool enterprise_mgr_impl::get_member_list(uint32_t ent_id, const wchar_t* dep_id,
                                          qel::kx::ivec_uint32** out) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_BUG,
                      L"enterprise_mgr_impl::get_member_list(qel_enter_id_t ent_id, LPCTSTR dep_id, "
                      L"qel::kx::ivec_str** out) dep_id is null or empty!");
        return false;
    }
    lock();
    qel::kx::interface_lock guard(this);
    ienterprise_info* enterprise = cached(ent_id);
    if (!enterprise) return false;
    enterprise->get_dep_all_member_user_id_list(dep_id, out);
    return true;
}

idepart_info* enterprise_mgr_impl::get_depart_info(uint32_t ent_id, const wchar_t* dep_id, bool ask_server) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_BUG,
                      L"enterprise_mgr_impl::get_depart_info(LPCTSTR dep_id, qel::glb::idepart_info** out) "
                      L"dep_id is null or empty!");
        return nullptr;
    }
    lock();
    qel::kx::interface_lock guard(this);
    ienterprise_info* enterprise = cached(ent_id);
    return enterprise ? enterprise->get_dep_info(dep_id, ask_server) : nullptr;
}

bool enterprise_mgr_impl::get_depart_info_2(uint32_t ent_id, const wchar_t* dep_id, idepart_info** out,
                                            bool ask_server) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_BUG,
                      L"enterprise_mgr_impl::get_depart_info(LPCTSTR dep_id, qel::glb::idepart_info** out) "
                      L"dep_id is null or empty!");
        return false;
    }
    lock();
    qel::kx::interface_lock guard(this);
    ienterprise_info* enterprise = cached(ent_id);
    return enterprise && enterprise->get_dep_info_2(dep_id, out, ask_server);
}

bool enterprise_mgr_impl::get_depart_list(uint32_t user_id, qel::glb::idepart_info_vec** out) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR, L"enterprise_mgr_impl::get_depart_list user_id invalid");
        return false;
    }
    if (!out) return false;
    auto* departments = new depart_info_vec_impl;
    *out = departments;
    lock();
    qel::kx::interface_lock guard(this);
    bool found = false;
    for (const auto& entry : listed()) found |= entry.second->get_dep_lst_by_user_id2(user_id, departments);
    return found;
}

bool enterprise_mgr_impl::get_depart_id_list(uint32_t user_id, qel::kx::ivec_str** out) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR, L"enterprise_mgr_impl::get_depart_id_list user_id invalid");
        return false;
    }
    if (!out) return false;
    auto* ids = new qel::kx::ivec_str_impl;
    *out = ids;
    lock();
    qel::kx::interface_lock guard(this);
    bool found = false;
    for (const auto& entry : listed()) found |= entry.second->get_dep_id_lst_by_user_id2(user_id, ids);
    return found;
}

bool enterprise_mgr_impl::get_depart_name(uint32_t ent_id, const wchar_t* dep_id, qel::kx::istr** out) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_BUG,
                      L"enterprise_mgr_impl::get_depart_name(LPCTSTR dep_id, qel::kx::istr** out) dep_id is "
                      L"null or empty!");
        return false;
    }
    if (!out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    auto* name = new qel::kx::str_impl;
    *out = name;
    ienterprise_info* enterprise = cached(ent_id);
    if (!enterprise) return false;
    if (idepart_info* department = enterprise->get_dep_info(dep_id, false))
        name->assign(department->get_name());
    return true;
}

qel::glb::ient_info_map* enterprise_mgr_impl::get_map() {
    lock();
    unlock();
    return &enterprises_;
}

int32_t enterprise_mgr_impl::get_ent_count() {
    lock();
    qel::kx::interface_lock guard(this);
    return enterprises_.size();
}

void enterprise_mgr_impl::set_int_value(uint32_t key, int32_t value) {
    lock();
    qel::kx::interface_lock guard(this);
    int_values_[key] = value;
}

int32_t enterprise_mgr_impl::get_int_value(uint32_t key) {
    lock();
    qel::kx::interface_lock guard(this);
    return int_values_[key];
}

bool enterprise_mgr_impl::find_ent_by_name(const wchar_t* name) {
    if (!has_text(name)) return false;
    lock();
    qel::kx::interface_lock guard(this);
    for (const auto& entry : listed()) {
        if (std::wcscmp(entry.second->get_full_name()->c_str(), name) == 0) return true;
    }
    return false;
}

std::wstring enterprise_mgr_impl::get_member_position(uint32_t ent_id, uint32_t user_id,
                                                      const wchar_t* dep_id) {
    if (user_id == 0) return {};
    lock();
    qel::kx::interface_lock guard(this);
    ienterprise_info* enterprise = cached(ent_id);
    return enterprise ? enterprise->get_member_position(user_id, dep_id) : L"";
}

int32_t enterprise_mgr_impl::get_created_ent_count() {
    lock();
    qel::kx::interface_lock guard(this);
    int32_t count = 0;
    for (const auto& entry : listed()) {
        if (static_cast<uint32_t>(entry.second->get_user_create_number()) == signed_in_user_id()) ++count;
    }
    return count;
}

bool enterprise_mgr_impl::get_ents_of_member(uint32_t user_id, qel::kx::ivec_uint32** out) {
    if (user_id == 0 || !out) return false;
    const bool is_signed_in_user = user_id == signed_in_user_id();
    lock();
    qel::kx::interface_lock guard(this);
    auto* ids = new qel::kx::ivec_uint32_impl;
    for (const auto& entry : listed()) {
        if (is_signed_in_user || entry.second->has_employee(user_id)) ids->push_back(entry.first);
    }
    *out = ids;
    return true;
}

std::wstring enterprise_mgr_impl::get_member_real_name(uint32_t ent_id, uint32_t user_id) {
    if (user_id == 0) return {};
    lock();
    qel::kx::interface_lock guard(this);
    ienterprise_info* enterprise = cached(ent_id);
    return enterprise ? enterprise->get_member_real_name(user_id) : L"";
}

bool enterprise_mgr_impl::get_member_names(uint32_t user_id, qel::kx::ivec_str** out) {
    if (user_id == 0 || !out) return false;
    auto* names = new qel::kx::ivec_str_impl;
    *out = names;
    lock();
    qel::kx::interface_lock guard(this);
    for (const auto& entry : listed()) {
        if (!entry.second->has_employee(user_id)) continue;
        const std::wstring name = entry.second->get_member_real_name(user_id);
        const auto& listed = *names->data();
        if (std::find(listed.begin(), listed.end(), name) == listed.end()) names->push_back(name.c_str());
    }
    return !names->empty();
}

void enterprise_mgr_impl::clear() {
    lock();
    qel::kx::interface_lock guard(this);
    for (const auto& entry : listed()) empty_and_release(entry.second);
    enterprises_.clear();
}

int32_t enterprise_mgr_impl::get_master_ent() {
    lock();
    qel::kx::interface_lock guard(this);
    return master_ent_;
}

void enterprise_mgr_impl::set_master_ent(int32_t ent_id) {
    lock();
    qel::kx::interface_lock guard(this);
    master_ent_ = ent_id;
}

qel::glb::DepartInfo* enterprise_mgr_impl::counters(uint32_t ent_id, const wchar_t* dep_id, bool make) {
    const std::wstring key = dep_id ? dep_id : L"";
    auto ent = counters_.find(ent_id);
    if (ent == counters_.end()) {
        if (!make) return nullptr;
        auto made = std::make_shared<qel::glb::EntInfo>();
        made->ent_id = ent_id;
        ent = counters_.emplace(ent_id, std::move(made)).first;
    }
    auto& departs = ent->second->departs;
    auto depart = departs.find(key);
    if (depart == departs.end()) {
        if (!make) return nullptr;
        auto made = std::make_shared<qel::glb::DepartInfo>();
        made->depart_id = key;
        depart = departs.emplace(key, std::move(made)).first;
    }
    return depart->second.get();
}

int32_t enterprise_mgr_impl::read_counter(uint32_t ent_id, const wchar_t* dep_id,
                                          int32_t qel::glb::DepartInfo::*counter) {
    lock();
    qel::kx::interface_lock guard(this);
    qel::glb::DepartInfo* entry = counters(ent_id, dep_id, false);
    return entry ? entry->*counter : 0;
}

void enterprise_mgr_impl::write_counter(uint32_t ent_id, const wchar_t* dep_id, int32_t value,
                                        int32_t qel::glb::DepartInfo::*counter) {
    lock();
    qel::kx::interface_lock guard(this);
    counters(ent_id, dep_id, true)->*counter = std::max(value, 0);
}

int32_t enterprise_mgr_impl::get_pending_count(uint32_t ent_id, const wchar_t* dep_id) {
    return read_counter(ent_id, dep_id, &qel::glb::DepartInfo::first);
}

void enterprise_mgr_impl::set_pending_count(uint32_t ent_id, const wchar_t* dep_id, int32_t value) {
    write_counter(ent_id, dep_id, value, &qel::glb::DepartInfo::first);
}

int32_t enterprise_mgr_impl::get_pending_count2(uint32_t ent_id, const wchar_t* dep_id) {
    return read_counter(ent_id, dep_id, &qel::glb::DepartInfo::second);
}

void enterprise_mgr_impl::set_pending_count2(uint32_t ent_id, const wchar_t* dep_id, int32_t value) {
    write_counter(ent_id, dep_id, value, &qel::glb::DepartInfo::second);
}

bool enterprise_mgr_impl::remove_ent(uint32_t ent_id) {
    if (ent_id == 0) return false;
    lock();
    qel::kx::interface_lock guard(this);
    for (const auto& [key, enterprise] : listed()) {
        if (static_cast<uint32_t>(enterprise->get_ent_id()) != ent_id) continue;
        enterprises_.erase(key);
        empty_and_release(enterprise);
        break;
    }
    return true;
}

}  // namespace statebank
