#include "statebank/enterprise_info_impl.h"

#include <algorithm>
#include <cwchar>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "statebank/directory_changes.h"
#include "statebank/directory_log.h"
#include "statebank/directory_objects.h"
#include "statebank/directory_requests.h"
#include "statebank/module_functions.h"
#include "winport/tree_walk.h"

namespace statebank {
namespace {

using qel::glb::idepart_info;
using qel::glb::idepart_member;
using qel::glb::iemployee_info;

// A user counts as online unless the presence manager has them hidden or offline.
bool is_online(qel::glb::iuser_status_mgr& presence, uint32_t user_id) {
    const int32_t status = presence.get_status(user_id);
    return status != qel::glb::presence_hidden && status != qel::glb::presence_offline;
}

void erase_first(std::vector<uint32_t>& ids, uint32_t user_id) {
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        if (*it != user_id) continue;
        ids.erase(it);
        return;
    }
}

// Removes and releases the first membership of `employee` naming `dep_id`; false when none.
bool drop_first_membership(iemployee_info* employee, const wchar_t* dep_id) {
    auto& memberships = *employee->memberships->data();
    for (auto it = memberships.begin(); it != memberships.end(); ++it) {
        auto* membership = static_cast<idepart_member*>(*it);
        if (std::wcscmp(membership->depart_id->c_str(), dep_id) != 0) continue;
        memberships.erase(it);
        membership->release();
        return true;
    }
    return false;
}

}  // namespace

#define STATEBANK_ENTERPRISE_INT_DEFS(field)                \
    int32_t enterprise_info_impl::get_##field() {           \
        return record_ ? record_->field : 0;                \
    }                                                       \
    void enterprise_info_impl::set_##field(int32_t value) { \
        if (record_) record_->field = value;                \
    }
#define STATEBANK_ENTERPRISE_TEXT_DEFS(field)                      \
    qel::kx::istr* enterprise_info_impl::get_##field() {           \
        return record_ ? record_->field : &no_text_;               \
    }                                                              \
    void enterprise_info_impl::set_##field(const wchar_t* value) { \
        if (record_) record_->field->assign(value);                \
    }
QEL_ENTERPRISE_FIELDS(STATEBANK_ENTERPRISE_INT_DEFS, STATEBANK_ENTERPRISE_TEXT_DEFS)
#undef STATEBANK_ENTERPRISE_INT_DEFS
#undef STATEBANK_ENTERPRISE_TEXT_DEFS

enterprise_info_impl::enterprise_info_impl()
    : record_(new_module_record<qel::glb::iglobal_enterprise_info>(2013)) {}

enterprise_info_impl::~enterprise_info_impl() {
    clear();
    if (record_) record_->release();
}

bool enterprise_info_impl::clone(qel::glb::ienterprise_info** out) {
    if (!out) return false;
    auto* copy = new enterprise_info_impl;
    copy->set_data_record(this);
    *out = copy;
    return true;
}

bool enterprise_info_impl::set_data_record(qel::glb::ienterprise_info* other) {
    if (!other) return false;
    auto* source = static_cast<enterprise_info_impl*>(other);
    if (record_ && source->record_) record_->copy_from(source->record_);
    return true;
}

void enterprise_info_impl::clear() {
    lock();
    qel::kx::interface_lock guard(this);
    departs_.each([](const wchar_t*, idepart_info* department) { department->release(); });
    departs_.clear();
    employees_.each([](uint32_t, iemployee_info* employee) { employee->release(); });
    employees_.clear();
    member_counts_.clear();
    note_directory_change();
}

idepart_info* enterprise_info_impl::cached_dep(const wchar_t* dep_id) {
    return departs_.lookup(dep_id, nullptr);
}

iemployee_info* enterprise_info_impl::cached_emp(uint32_t user_id) {
    return employees_.lookup(user_id, nullptr);
}

idepart_info* enterprise_info_impl::add_dep(const wchar_t* dep_id, idepart_info* parent,
                                            qel::glb::iglobal_depart_info* record) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR, L"enterprise_info_impl::add_dep dep_id is null or empty!");
        return nullptr;
    }
    lock();
    qel::kx::interface_lock guard(this);
    idepart_info* department = cached_dep(dep_id);
    if (department && record && record != department->record) {
        // The caller handed its reference over; a department already cached keeps its own record.
        record->release();
    } else if (!department) {
        department = new depart_info_impl(record);
        if (!department->record) {
            department->release();
            return nullptr;
        }
        if (!record) department->set_depart_id(dep_id);
        departs_.insert(dep_id, department, false);
        note_directory_change();
    }
    if (!parent) {
        department->set_parent_id(L"-1");
        return department;
    }
    department->set_parent_id(parent->get_depart_id());
    auto& siblings = *parent->child_ids->data();
    if (std::find(siblings.begin(), siblings.end(), dep_id) == siblings.end()) {
        parent->child_ids->push_back(dep_id);
        note_directory_change();
    }
    return department;
}

iemployee_info* enterprise_info_impl::add_emp(uint32_t user_id, idepart_info* department, int32_t sort_no,
                                              int32_t identity, const wchar_t* position,
                                              qel::glb::iglobal_employee_info* record) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR, L"enterprise_info_impl::add_emp emp_id invalid");
        return nullptr;
    }
    lock();
    qel::kx::interface_lock guard(this);
    iemployee_info* employee = cached_emp(user_id);
    if (employee && record && record != employee->record) {
        // The caller handed its reference over; an employee already cached keeps its own record.
        record->release();
    } else if (!employee) {
        employee = new employee_info_impl(record);
        if (!employee->record) {
            employee->release();
            return nullptr;
        }
        if (!record) {
            employee->record->user_id = user_id;
            employee->record->ent_id = get_ent_id();
        }
        employees_.insert(user_id, employee, false);
    }
    if (!department) return employee;
    const wchar_t* dep_id = department->get_depart_id();
    idepart_member* membership = static_cast<employee_info_impl*>(employee)->first_membership(dep_id);
    if (!membership) {
        membership = new depart_member_impl;
        membership->depart_id->assign(dep_id);
        employee->memberships->push_back(membership);
    }
    membership->sort_no = sort_no;
    membership->identity = identity;
    if (position) membership->position->assign(position);
    auto& members = *department->member_ids->data();
    if (std::find(members.begin(), members.end(), user_id) == members.end()) {
        department->member_ids->push_back(user_id);
        note_directory_change();
    }
    return employee;
}

void enterprise_info_impl::remove_emp(uint32_t user_id) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR, L"enterprise_info_impl::remove_emp emp_id invalid");
        return;
    }
    lock();
    qel::kx::interface_lock guard(this);
    iemployee_info* employee = cached_emp(user_id);
    if (!employee) return;
    employees_.erase(user_id);
    for (qel::kx::interface_base* entry : *employee->memberships->data()) {
        idepart_info* department = cached_dep(static_cast<idepart_member*>(entry)->depart_id->c_str());
        if (department) department->member_ids->erase(user_id);
    }
    note_directory_change();
    employee->release();
}

void enterprise_info_impl::RemoveEmp(const wchar_t* dep_id, uint32_t user_id) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR, L"enterprise_info_impl::RemoveEmp emp_id invalid");
        return;
    }
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR, L"enterprise_info_impl::RemoveEmp depId is null or empty!");
        return;
    }
    lock();
    qel::kx::interface_lock guard(this);
    iemployee_info* employee = cached_emp(user_id);
    if (!employee) return;
    if (static_cast<employee_info_impl*>(employee)->first_membership(dep_id)) {
        if (idepart_info* department = cached_dep(dep_id))
            erase_first(*department->member_ids->data(), user_id);
        drop_first_membership(employee, dep_id);
        note_directory_change();
    }
    if (!employee->memberships->empty()) return;
    employees_.erase(user_id);
    employee->release();
}

void enterprise_info_impl::remove_dep(const wchar_t* dep_id) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR, L"enterprise_info_impl::remove_dep dep_id is null or empty!");
        return;
    }
    lock();
    qel::kx::interface_lock guard(this);
    idepart_info* department = cached_dep(dep_id);
    if (!department) return;
    if (idepart_info* parent = cached_dep(department->get_parent_id())) parent->child_ids->erase(dep_id);
    for (uint32_t user_id : *department->member_ids->data()) {
        if (iemployee_info* employee = cached_emp(user_id)) drop_first_membership(employee, dep_id);
    }
    const std::wstring key = dep_id;  // dep_id may point into the department's own record
    departs_.erase(key.c_str());
    note_directory_change();
    department->release();
}

void enterprise_info_impl::remove_deps(qel::kx::ivec_str* ids) {
    if (!ids) return;
    const std::vector<std::wstring> listed = *ids->data();
    for (const std::wstring& id : listed) remove_dep(id.c_str());
}

idepart_info* enterprise_info_impl::get_dep_info(const wchar_t* dep_id, bool) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_BUG,
                      L"enterprise_info_impl::get_dep_info(LPCTSTR dep_id) dep_id is null or empty!");
        return nullptr;
    }
    lock();
    qel::kx::interface_lock guard(this);
    return cached_dep(dep_id);
}

bool enterprise_info_impl::get_dep_info_2(const wchar_t* dep_id, idepart_info** out, bool ask_server) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR,
                      L"enterprise_info_impl::get_dep_info dep_id is null or empty!");
        return false;
    }
    lock();
    qel::kx::interface_lock guard(this);
    idepart_info* department = get_dep_info(dep_id, ask_server);
    return department && department->clone(out);
}

const wchar_t* enterprise_info_impl::get_dep_name(const wchar_t* dep_id) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR,
                      L"enterprise_info_impl::get_dep_name dep_id is null or empty!");
        return nullptr;
    }
    idepart_info* department = get_dep_info(dep_id, false);
    return department ? department->get_name() : nullptr;
}

bool enterprise_info_impl::get_member_info(uint32_t user_id, iemployee_info** out, bool ask_server) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR, L"enterprise_info_impl::get_member_info user_id invalid");
        return false;
    }
    lock();
    qel::kx::interface_lock guard(this);
    if (iemployee_info* employee = cached_emp(user_id)) return employee->clone(out);
    if (ask_server) ask_enterprise_member(static_cast<uint32_t>(get_ent_id()), user_id);
    return false;
}

iemployee_info* enterprise_info_impl::get_employee(uint32_t user_id, bool ask_server) {
    if (user_id == 0) return nullptr;
    lock();
    qel::kx::interface_lock guard(this);
    iemployee_info* employee = cached_emp(user_id);
    if (!employee && ask_server) ask_enterprise_member(static_cast<uint32_t>(get_ent_id()), user_id);
    return employee;
}

void enterprise_info_impl::append_department_ids(uint32_t user_id, qel::kx::ivec_str* list) {
    iemployee_info* employee = cached_emp(user_id);
    if (!employee) return;
    for (qel::kx::interface_base* entry : *employee->memberships->data())
        list->push_back(static_cast<idepart_member*>(entry)->depart_id->c_str());
}

bool enterprise_info_impl::get_dep_id_lst_by_user_id(uint32_t user_id, qel::kx::ivec_str** out) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR,
                      L"enterprise_info_impl::get_dep_id_lst_by_user_id user_id invalid");
        return false;
    }
    if (!out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    auto* list = new qel::kx::ivec_str_impl;
    append_department_ids(user_id, list);
    *out = list;
    return !list->empty();
}

bool enterprise_info_impl::get_dep_id_lst_by_user_id2(uint32_t user_id, qel::kx::ivec_str* list) {
    if (!list) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR,
                      L"enterprise_info_impl::get_dep_id_lst_by_user_id2 vec is null!");
        return false;
    }
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR,
                      L"enterprise_info_impl::get_dep_id_lst_by_user_id2 user_id invalid");
        return false;
    }
    lock();
    qel::kx::interface_lock guard(this);
    append_department_ids(user_id, list);
    return !list->empty();
}

void enterprise_info_impl::append_departments(uint32_t user_id, qel::glb::idepart_info_vec* vec) {
    iemployee_info* employee = cached_emp(user_id);
    if (!employee) return;
    for (qel::kx::interface_base* entry : *employee->memberships->data()) {
        idepart_info* copy = nullptr;
        if (get_dep_info_2(static_cast<idepart_member*>(entry)->depart_id->c_str(), &copy, false))
            vec->push_back(copy);
    }
}

bool enterprise_info_impl::get_dep_info_by_user_id(uint32_t user_id, qel::glb::idepart_info_vec** out) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR,
                      L"enterprise_info_impl::get_dep_info_by_user_id user_id invalid");
        return false;
    }
    if (!out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    auto* vec = new depart_info_vec_impl;
    append_departments(user_id, vec);
    *out = vec;
    return !vec->empty();
}

bool enterprise_info_impl::get_dep_lst_by_user_id2(uint32_t user_id, qel::glb::idepart_info_vec* vec) {
    if (!vec) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR,
                      L"enterprise_info_impl::get_dep_lst_by_user_id2 vec is null!");
        return false;
    }
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR,
                      L"enterprise_info_impl::get_dep_lst_by_user_id2 user_id invalid");
        return false;
    }
    lock();
    qel::kx::interface_lock guard(this);
    append_departments(user_id, vec);
    return !vec->empty();
}

qel::kx::ivec_dll* enterprise_info_impl::get_dep_lst_by_user_id2_2(uint32_t user_id) {
    if (user_id == 0) {
        DIRECTORY_LOG(QEL_ERROR | QEL_LM_ERROR,
                      L"enterprise_info_impl::get_dep_lst_by_user_id2 user_id invalid");
        return nullptr;
    }
    lock();
    qel::kx::interface_lock guard(this);
    iemployee_info* employee = cached_emp(user_id);
    return employee ? employee->memberships : nullptr;
}

bool enterprise_info_impl::has_employee(uint32_t user_id) {
    if (user_id == 0) return false;
    lock();
    qel::kx::interface_lock guard(this);
    return cached_emp(user_id) != nullptr;
}

int32_t enterprise_info_impl::get_member_count_in_depart(const wchar_t* dep_id, bool online_only) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_BUG,
                      L"enterprise_info_impl::get_member_count_in_depart dep_id is null or empty!");
        return 0;
    }
    lock();
    qel::kx::interface_lock guard(this);
    idepart_info* top = cached_dep(dep_id);
    if (!top) return 0;
    // Presence changes all the time: online counts are never kept.
    if (online_only) return count_members(top, true);
    const uint64_t changes = directory_changes();
    if (changes != counts_changes_) {
        member_counts_.clear();
        counts_changes_ = changes;
    }
    const auto [kept, added] = member_counts_.try_emplace(top, 0);
    if (added) kept->second = count_and_keep_members(top);
    return kept->second;
}

enterprise_info_impl::reached_departments enterprise_info_impl::reach_below(idepart_info* top) {
    // The walk reads the lists in place (the lock is held and counting changes no department)
    // and makes no key.
    reached_departments reached;
    reached.order.push_back(top);
    reached.from.push_back(-1);
    std::unordered_set<idepart_info*> visited{top};
    std::vector<size_t> pending{0};
    while (!pending.empty()) {
        const size_t at = pending.back();
        pending.pop_back();
        for (const std::wstring& child_id : *reached.order[at]->child_ids->data()) {
            idepart_info* child = cached_dep(child_id.c_str());
            if (!child) continue;
            if (!visited.insert(child).second) {
                reached.tree = false;
                continue;
            }
            pending.push_back(reached.order.size());
            reached.order.push_back(child);
            reached.from.push_back(static_cast<int>(at));
        }
    }
    return reached;
}

int32_t enterprise_info_impl::count_members(idepart_info* top, bool online_only) {
    qel::glb::iuser_status_mgr* presence = nullptr;
    if (online_only) {
        void* found = nullptr;
        if (!find_by_name(&found, L"iuser_status_mgr") || !found) return 0;
        presence = static_cast<qel::glb::iuser_status_mgr*>(found);
    }
    const reached_departments reached = reach_below(top);
    int32_t count = 0;
    for (idepart_info* department : reached.order) {
        const std::vector<uint32_t>& members = *department->member_ids->data();
        if (!presence) {
            count += static_cast<int32_t>(members.size());
            continue;
        }
        for (uint32_t user_id : members) {
            // A member id without an employee (copies can carry one) counts as offline.
            iemployee_info* employee = cached_emp(user_id);
            if (employee && is_online(*presence, static_cast<uint32_t>(employee->get_user_id()))) ++count;
        }
    }
    return count;
}

int32_t enterprise_info_impl::count_and_keep_members(idepart_info* top) {
    const reached_departments reached = reach_below(top);
    // Every department below is then counted as well: a list that shows each department of a
    // deep chain asks for each, and a walk per department would cost the square of the depth.
    // Only where no list led twice to one department is a department's count the sum of its
    // own members and its departments' counts; otherwise only the top's count is kept.
    std::vector<int32_t> totals(reached.order.size(), 0);
    for (size_t i = reached.order.size(); i-- > 0;) {
        totals[i] += static_cast<int32_t>(reached.order[i]->member_ids->data()->size());
        if (reached.from[i] >= 0) totals[static_cast<size_t>(reached.from[i])] += totals[i];
        if (reached.tree && i > 0) member_counts_.try_emplace(reached.order[i], totals[i]);
    }
    return totals.front();
}

void enterprise_info_impl::get_dep_all_member_user_id_list(const wchar_t* dep_id,
                                                           qel::kx::ivec_uint32** out) {
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_BUG,
                      L"enterprise_info_impl::get_dep_all_member_user_id_list dep_id is null or empty!");
        return;
    }
    if (!out) return;
    lock();
    qel::kx::interface_lock guard(this);
    idepart_info* department = cached_dep(dep_id);
    if (!department) return;
    auto* list = new qel::kx::ivec_uint32_impl;
    *list->data() = *department->member_ids->data();
    *out = list;
}

void enterprise_info_impl::get_dep_all_parent_dep_id_list(const wchar_t* dep_id, qel::kx::ivec_str** out) {
    if (!out) return;
    auto* list = new qel::kx::ivec_str_impl;
    *out = list;
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_BUG,
                      L"enterprise_info_impl::get_dep_all_parent_dep_id_list dep_id is null or empty!");
        return;
    }
    lock();
    qel::kx::interface_lock guard(this);
    std::unordered_set<std::wstring> visited{dep_id};
    idepart_info* current = cached_dep(dep_id);
    while (current) {
        idepart_info* parent = cached_dep(current->get_parent_id());
        // A parent-id cycle ends the walk at the first department seen again.
        if (!parent || !visited.insert(parent->get_depart_id()).second) break;
        list->push_back(parent->get_depart_id());
        current = parent;
    }
}

void enterprise_info_impl::get_dep_all_child_dep_id_list(const wchar_t* dep_id, qel::kx::ivec_str** out) {
    if (!out) return;
    auto* list = new qel::kx::ivec_str_impl;
    *out = list;
    if (dep_id) list->push_back(dep_id);
    if (!has_text(dep_id)) {
        DIRECTORY_LOG(QEL_BUG | QEL_LM_BUG,
                      L"enterprise_info_impl::get_dep_all_child_dep_id_list dep_id is null or empty!");
        return;
    }
    lock();
    qel::kx::interface_lock guard(this);
    // One pass over the cache finds every department's children; the walk then reads that index.
    std::unordered_map<std::wstring, std::vector<std::wstring>> children;
    departs_.each([&](const wchar_t* key, idepart_info* department) {
        children[department->get_parent_id()].emplace_back(key);
    });
    std::unordered_set<std::wstring> visited{dep_id};
    const auto children_of = [&](const std::wstring& id) -> const std::vector<std::wstring>& {
        static const std::vector<std::wstring> none;
        const auto found = children.find(id);
        return found == children.end() ? none : found->second;
    };
    winport::walk_below(std::wstring(dep_id), children_of, [&](const std::wstring& child) {
        if (!visited.insert(child).second) return false;
        list->push_back(child.c_str());
        return true;
    });
}

idepart_info* enterprise_info_impl::get_root_depart() {
    return get_dep_info(L"0", false);
}

qel::glb::iemployee_info_map* enterprise_info_impl::get_employee_map() {
    lock();
    unlock();
    return &employees_;
}

qel::glb::idepart_info_map* enterprise_info_impl::get_depart_map() {
    lock();
    unlock();
    return &departs_;
}

int32_t enterprise_info_impl::get_employee_count() {
    lock();
    qel::kx::interface_lock guard(this);
    return employees_.size();
}

int32_t enterprise_info_impl::get_depart_count() {
    lock();
    qel::kx::interface_lock guard(this);
    return departs_.size() - 1;
}

std::wstring enterprise_info_impl::get_member_position(uint32_t user_id, const wchar_t* dep_id) {
    if (user_id == 0) return {};
    lock();
    qel::kx::interface_lock guard(this);
    iemployee_info* employee = cached_emp(user_id);
    return employee ? employee->GetPosition(dep_id) : L"";
}

std::wstring enterprise_info_impl::get_member_real_name(uint32_t user_id) {
    if (user_id == 0) return {};
    lock();
    qel::kx::interface_lock guard(this);
    iemployee_info* employee = cached_emp(user_id);
    return employee ? employee->get_real_name()->c_str() : L"";
}

}  // namespace statebank
