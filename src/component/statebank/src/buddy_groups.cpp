#include <algorithm>

#include "interface/isqlite3_db.h"
#include "interface/log_interface.h"
#include "statebank/buddies.h"
#include "statebank/module_functions.h"

namespace statebank {
namespace {

bool has_text(const wchar_t* text) {
    return text && *text;
}

template <class T>
struct released {
    T* object = nullptr;
    ~released() {
        if (object) object->release();
    }
};

// The name of the system group in the current language (string 0), empty when none is loaded.
std::wstring system_group_name() {
    void* found = nullptr;
    if (!find_by_name(&found, L"iglobal_res_string_mgr") || !found) return {};
    const wchar_t* text = static_cast<qel::glb::iglobal_res_string_mgr*>(found)->get_string(0);
    return text ? text : L"";
}

void append_all(std::vector<std::wstring>& list, qel::kx::ivec_str* members) {
    if (!members) return;
    for (members->move_first(); !members->is_end(); members->move_next()) {
        const wchar_t* member = members->get();
        list.push_back(member ? member : L"");
    }
}

// Runs the statement once with the bound texts (and the id, when given); false on failure.
bool run(isqlite3_stmt* statement, std::initializer_list<const wchar_t*> texts, const int32_t* id = nullptr) {
    statement->reset();
    int32_t index = 1;
    if (id) statement->bind_int(index++, *id);
    for (const wchar_t* text : texts) statement->bind_text(index++, text);
    return statement->execDML() >= 0;
}

}  // namespace

bool buddy_group_info_impl::clone(qel::glb::ibuddy_group_info** out) {
    if (!out) return false;
    auto* copy = new buddy_group_info_impl;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool buddy_group_info_impl::copy_from(qel::glb::ibuddy_group_info* other) {
    if (!other) return false;
    if (other == this) return true;
    group_name->assign(other->group_name->c_str());
    group_value = other->group_value;
    group_count1 = other->group_count1;
    group_count2 = other->group_count2;
    return true;
}

void buddy_group_info_impl::reset() {
    group_name->assign(L"");
    group_value = group_count1 = group_count2 = 0;
}

bool buddy_group_info_impl::same_name(qel::glb::ibuddy_group_info* other) {
    if (!other) return false;
    const wchar_t* mine = group_name->c_str();
    const wchar_t* theirs = other->group_name->c_str();
    return std::wstring(mine ? mine : L"") == std::wstring(theirs ? theirs : L"");
}

void buddy_group_info_impl::reset_counts() {
    group_count1 = group_count2 = 0;
}

buddy_group_mgr_impl::buddy_group_mgr_impl() : buddy_group_mgr_impl(system_group_name) {}

buddy_group_mgr_impl::buddy_group_mgr_impl(std::function<std::wstring()> system_group_name)
    : manager(L"ibuddy_group_mgr"), system_group_name_(std::move(system_group_name)) {}

std::vector<std::wstring>* buddy_group_mgr_impl::members_of(const wchar_t* name) {
    if (!has_text(name)) return nullptr;
    const auto found = members_.find(name);
    return found == members_.end() ? nullptr : &found->second;
}

void buddy_group_mgr_impl::load() {
    lock();
    qel::kx::interface_lock guard(this);
    released<qel::data::iuser_op> users;
    void* made = nullptr;
    if (!recstore_query_interface(&made, L"iuser_op")) return;
    users.object = static_cast<qel::data::iuser_op*>(made);
    clear();
    released<qel::kx::istr2int_map> groups;
    if (!users.object->get_buddy_group(&groups.object) || !groups.object) return;
    std::map<std::wstring, int32_t> ordered;
    for (groups.object->move_first(); !groups.object->is_end(); groups.object->move_next())
        ordered.emplace(groups.object->key(), groups.object->value());
    for (const auto& [name, id] : ordered) {
        released<qel::kx::ivec_str> members;
        if (!users.object->get_buddy_by_group_name(name.c_str(), &members.object)) continue;
        append_all(members_[name], members.object);
        ids_.emplace(name, id);
    }
}

void buddy_group_mgr_impl::save() {
    lock();
    qel::kx::interface_lock guard(this);
    void* made = nullptr;
    if (!data_query_interface(&made, L"isqlite3_db")) return;
    auto* database = static_cast<isqlite3_db*>(made);
    released<isqlite3_db> held{database};
    if (!database->is_open()) return;
    // One transaction: a write that fails leaves the stored groups as they were.
    if (!database->BeginTransaction()) return;
    released<isqlite3_stmt> add_member, add_group;
    bool written = database->execDML(L"delete from buddy; delete from buddy_group;") >= 0 &&
                   database->compileStatement("insert into buddy(user_id, group_name) values(?, ?);",
                                              &add_member.object) &&
                   database->compileStatement("insert into buddy_group(group_id, group_name) values(?, ?);",
                                              &add_group.object);
    for (auto group = members_.begin(); written && group != members_.end(); ++group) {
        for (const std::wstring& member : group->second)
            written = written && run(add_member.object, {member.c_str(), group->first.c_str()});
        const auto id = ids_.find(group->first);
        if (written && id != ids_.end()) written = run(add_group.object, {group->first.c_str()}, &id->second);
    }
    if (written && database->CommitTransaction()) return;
    database->RollbackTransaction();
    QEL_LOG_ERROR(L"buddy_group_mgr_impl::save() failed, the stored groups stay");
}

void buddy_group_mgr_impl::clear() {
    lock();
    qel::kx::interface_lock guard(this);
    members_.clear();
    ids_.clear();
}

bool buddy_group_mgr_impl::add_group(const wchar_t* name, int32_t group_id, qel::kx::ivec_str* members) {
    if (!has_text(name)) return false;
    lock();
    qel::kx::interface_lock guard(this);
    ids_.emplace(name, group_id);
    const auto [group, added] = members_.try_emplace(name);
    if (!added) return false;
    append_all(group->second, members);
    return true;
}

int32_t buddy_group_mgr_impl::get_group_id(const wchar_t* name) {
    if (!has_text(name)) return -1;
    lock();
    qel::kx::interface_lock guard(this);
    const auto found = ids_.find(name);
    return found == ids_.end() ? -1 : found->second;
}

bool buddy_group_mgr_impl::get_group_name(int32_t group_id, qel::kx::istr** out) {
    if (!out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    const auto found = std::find_if(ids_.begin(), ids_.end(),
                                    [group_id](const auto& row) { return row.second == group_id; });
    if (found == ids_.end()) return false;
    *out = new qel::kx::str_impl(found->first);
    return true;
}

bool buddy_group_mgr_impl::remove_group(const wchar_t* name) {
    if (!has_text(name)) return false;
    lock();
    qel::kx::interface_lock guard(this);
    members_.erase(name);
    ids_.erase(name);
    return true;
}

bool buddy_group_mgr_impl::get_groups(qel::kx::ivec_str** out, bool sort) {
    if (!out) return false;
    lock();
    qel::kx::interface_lock guard(this);
    std::vector<std::wstring> names;
    for (const auto& [name, _] : members_) names.push_back(name);
    if (sort && !names.empty()) {
        const std::wstring system = system_group_name_();
        std::stable_partition(names.begin(), names.end(),
                              [&system](const std::wstring& name) { return name == system; });
    }
    auto* list = new qel::kx::ivec_str_impl;
    for (const std::wstring& name : names) list->push_back(name.c_str());
    *out = list;
    return true;
}

bool buddy_group_mgr_impl::has_group(const wchar_t* name) {
    lock();
    qel::kx::interface_lock guard(this);
    return members_of(name) != nullptr;
}

bool buddy_group_mgr_impl::update_group(const wchar_t* name, qel::kx::ivec_str* members) {
    lock();
    qel::kx::interface_lock guard(this);
    std::vector<std::wstring>* list = members_of(name);
    if (!list) return false;
    list->clear();
    append_all(*list, members);
    return true;
}

bool buddy_group_mgr_impl::get_group_members(qel::kx::ivec_str** out, const wchar_t* name) {
    lock();
    qel::kx::interface_lock guard(this);
    std::vector<std::wstring>* list = members_of(name);
    if (!list || !out) return false;
    auto* copy = new qel::kx::ivec_str_impl;
    for (const std::wstring& member : *list) copy->push_back(member.c_str());
    *out = copy;
    return true;
}

bool buddy_group_mgr_impl::add_member(const wchar_t* name, const wchar_t* member) {
    if (!has_text(member)) return false;
    lock();
    qel::kx::interface_lock guard(this);
    std::vector<std::wstring>* list = members_of(name);
    if (!list || std::find(list->begin(), list->end(), member) != list->end()) return false;
    list->push_back(member);
    return true;
}

bool buddy_group_mgr_impl::remove_member(const wchar_t* name, const wchar_t* member) {
    if (!has_text(member)) return false;
    lock();
    qel::kx::interface_lock guard(this);
    std::vector<std::wstring>* list = members_of(name);
    if (!list) return false;
    const auto found = std::find(list->begin(), list->end(), member);
    if (found == list->end()) return false;
    list->erase(found);
    return true;
}

bool buddy_group_mgr_impl::has_member(const wchar_t* name, const wchar_t* member) {
    if (!has_text(member)) return false;
    lock();
    qel::kx::interface_lock guard(this);
    std::vector<std::wstring>* list = members_of(name);
    return list && std::find(list->begin(), list->end(), member) != list->end();
}

uint32_t buddy_group_mgr_impl::get_group_member_count(const wchar_t* name) {
    lock();
    qel::kx::interface_lock guard(this);
    std::vector<std::wstring>* list = members_of(name);
    return list ? static_cast<uint32_t>(list->size()) : 0;
}

}  // namespace statebank
