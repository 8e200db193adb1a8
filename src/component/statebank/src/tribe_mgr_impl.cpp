#include "statebank/tribe_mgr_impl.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "interface/local_search_interface.h"
#include "interface/log_interface.h"
#include "statebank/module_functions.h"
#include "statebank/search_match.h"
#include "statebank/tribe_records.h"
#include "statebank/users.h"

namespace statebank {
namespace {

using qel::glb::itribe_info;
using qel::glb::itribe_member_info;

constexpr const wchar_t* kSource = L"src/component/statebank/tribe_mgr_impl";
constexpr int32_t kAliasLine = 764;

std::wstring text_of(qel::kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}

template <class Interface>
Interface* module_manager(const wchar_t* name) {
    void* found = nullptr;
    return find_by_name(&found, name) ? static_cast<Interface*>(found) : nullptr;
}

// The name classes of the group order; a first character of 128 and above is the upper class.
bool is_upper(wchar_t c) {
    return static_cast<uint32_t>(c) >= 128;
}
bool is_ascii_punct(wchar_t c) {
    return !is_upper(c) && std::iswpunct(c);
}
bool is_digit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

std::wstring full_pinyin(qel::glb::ilocal_search* search, const std::wstring& name) {
    wchar_t full[kMatchBufferSize] = {};
    wchar_t initials[kMatchBufferSize] = {};
    search->to_pinyin(name.c_str(), full, initials);
    return full;
}

}  // namespace

bool tribe_name_less(itribe_info* a, itribe_info* b) {
    const std::wstring name_a = text_of(a->tribe_name), name_b = text_of(b->tribe_name);
    if (name_a.empty()) return false;
    if (name_b.empty()) return true;
    const wchar_t first_a = name_a.front(), first_b = name_b.front();
    if (!is_upper(first_a) && !is_upper(first_b)) {
        if (is_ascii_punct(first_a) != is_ascii_punct(first_b)) return is_ascii_punct(first_b);
    }
    if (is_digit(first_a) != is_digit(first_b)) return is_digit(first_b);
    if (is_upper(first_a) != is_upper(first_b)) return is_upper(first_a);
    auto* search = module_manager<qel::glb::ilocal_search>(L"ilocal_search");
    if (!search) return false;
    const std::wstring form_a = full_pinyin(search, name_a), form_b = full_pinyin(search, name_b);
    return std::lexicographical_compare(
        form_a.begin(), form_a.end(), form_b.begin(), form_b.end(),
        [](wchar_t x, wchar_t y) { return static_cast<uint32_t>(x) < static_cast<uint32_t>(y); });
}

#define TRIBE_LOCK() \
    lock();          \
    qel::kx::interface_lock guard(this)

tribe_mgr_impl::~tribe_mgr_impl() {
    destroy();
}

void tribe_mgr_impl::clear() {
    TRIBE_LOCK();
    for (itribe_info* record : cached_where([](itribe_info*) { return true; })) record->release();
    tribes_.clear();
    arrival_ids_.clear();
    for (const auto& [_, shared] : shared_) shared->release();
    shared_.clear();
}

template <class Test>
std::vector<itribe_info*> tribe_mgr_impl::cached_where(Test test) {
    std::vector<itribe_info*> found;
    for (tribes_.move_first(); !tribes_.is_end(); tribes_.move_next())
        if (itribe_info* record = tribes_.value(); record && test(record)) found.push_back(record);
    return found;
}

uint32_t tribe_mgr_impl::find_tribe_id_by_dept(uint32_t ent_id, const wchar_t* dept_id) {
    TRIBE_LOCK();
    const auto found = cached_where([&](itribe_info* record) {
        return record->enter_id == ent_id && text_of(record->dept_id) == (dept_id ? dept_id : L"");
    });
    return found.empty() ? 0 : found.front()->tribe_id;
}

int32_t tribe_mgr_impl::get_tribe_count() {
    TRIBE_LOCK();
    return static_cast<int32_t>(tribes_.size());
}

bool tribe_mgr_impl::has_tribe(uint32_t tribe_id) {
    TRIBE_LOCK();
    return tribes_.find(tribe_id, false);
}

bool tribe_mgr_impl::is_tribe_loaded(uint32_t tribe_id) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    return record && record->update_count != -1;
}

itribe_info* tribe_mgr_impl::find_tribe(uint32_t tribe_id) {
    TRIBE_LOCK();
    return tribes_.lookup(tribe_id, nullptr);
}

bool tribe_mgr_impl::get_tribe_copy(uint32_t tribe_id, itribe_info** out) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    return record && out && record->clone(out);
}

bool tribe_mgr_impl::get_tribe_shared(uint32_t tribe_id, itribe_info** out) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    if (!record || !out) return false;
    auto kept = shared_.find(tribe_id);
    // Comparing costs no allocation; a copy of a large group costs one per member and text.
    if (kept == shared_.end() || !same_group_values(*record, *kept->second)) {
        itribe_info* copy = nullptr;
        if (!record->clone(&copy)) {
            if (copy) copy->release();
            return false;
        }
        if (kept == shared_.end()) {
            kept = shared_.emplace(tribe_id, copy).first;
        } else {
            kept->second->release();
            kept->second = copy;
        }
    }
    kept->second->add_ref();
    *out = kept->second;
    return true;
}

bool tribe_mgr_impl::get_tribe_name(uint32_t tribe_id, qel::kx::istr** out) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    if (!record || !out) return false;
    *out = new qel::kx::str_impl(text_of(record->tribe_name).c_str());
    return true;
}

bool tribe_mgr_impl::store(itribe_info* record, bool replace) {
    TRIBE_LOCK();
    const uint32_t id = record->tribe_id;
    itribe_info* old = find_tribe(id);
    if (!old) {
        tribes_.insert(id, record, false);
        arrival_ids_.push_back(id);
        return true;
    }
    if (!replace || old == record) return false;
    old->release();
    tribes_.erase(id);
    tribes_.insert(id, record, false);
    return true;
}

bool tribe_mgr_impl::update_tribe(itribe_info* record, bool replace) {
    if (!record) return false;
    itribe_info* copy = nullptr;  // made before the lock is taken
    record->clone(&copy);
    if (copy && !store(copy, replace)) copy->release();
    return true;
}

bool tribe_mgr_impl::add_tribe(itribe_info* record, bool replace) {
    if (!record) return false;
    store(record, replace);
    return true;
}

void tribe_mgr_impl::remove_tribe(uint32_t tribe_id) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    if (!record) return;
    record->release();
    tribes_.erase(tribe_id);
    arrival_ids_.erase(std::remove(arrival_ids_.begin(), arrival_ids_.end(), tribe_id), arrival_ids_.end());
    if (auto shared = shared_.find(tribe_id); shared != shared_.end()) {
        shared->second->release();
        shared_.erase(shared);
    }
}

void tribe_mgr_impl::clear_tribe_members(uint32_t tribe_id) {
    TRIBE_LOCK();
    if (itribe_info* record = find_tribe(tribe_id)) record->clear_members();
}

bool tribe_mgr_impl::has_tribe_member(uint32_t tribe_id, uint32_t user_id) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    return record && record->has_member(user_id);
}

bool tribe_mgr_impl::get_tribe_member_info(uint32_t tribe_id, uint32_t user_id, itribe_member_info** out) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    return record && record->get_member_info(user_id, out);
}

bool tribe_mgr_impl::get_tribes_of_member(uint32_t user_id, qel::kx::ivec_uint32** out) {
    TRIBE_LOCK();
    const auto found = cached_where([user_id](itribe_info* record) { return record->has_member(user_id); });
    if (found.empty() || !out) return false;
    auto* ids = new qel::kx::ivec_uint32_impl;
    for (itribe_info* record : found) ids->push_back(record->tribe_id);
    *out = ids;
    return true;
}

bool tribe_mgr_impl::get_tribe_ids(qel::kx::ivec_uint32** out) {
    TRIBE_LOCK();
    if (!out) return true;
    auto* ids = new qel::kx::ivec_uint32_impl;
    for (itribe_info* record : cached_where([](itribe_info*) { return true; }))
        ids->push_back(record->tribe_id);
    *out = ids;
    return true;
}

bool tribe_mgr_impl::get_tribe_ptrs(qel::glb::itribe_vec** out) {
    TRIBE_LOCK();
    if (!out) return true;
    auto* records = new qel::kx::std_container_impl<qel::glb::qel_param_name_itribe_vec_t,
                                                    std::vector<itribe_info*>, itribe_info*>;
    for (itribe_info* record : cached_where([](itribe_info* r) { return r->tribe_type == 0; }))
        records->push_back(record);
    for (itribe_info* record : cached_where([](itribe_info* r) { return r->tribe_type != 0; }))
        records->push_back(record);
    *out = records;
    return true;
}

bool tribe_mgr_impl::get_tribe_list(qel::kx::ilist_uint32** out) {
    TRIBE_LOCK();
    if (!out) return true;
    auto* ids = new qel::kx::ilist_uint32_impl;
    for (uint32_t id : arrival_ids_)
        if (tribes_.find(id, false)) ids->push_back(id);
    *out = ids;
    return true;
}

bool tribe_mgr_impl::get_member_role(uint32_t tribe_id, uint32_t user_id, int32_t* out) {
    TRIBE_LOCK();
    if (out) *out = 0;
    itribe_info* record = find_tribe(tribe_id);
    return record && record->get_member_role(user_id, out);
}

template <class Change>
bool tribe_mgr_impl::change_member(uint32_t tribe_id, uint32_t user_id, Change change) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    itribe_member_info* member = record ? record->find_member(user_id) : nullptr;
    if (!member) return false;
    change(member);
    return true;
}

bool tribe_mgr_impl::set_member_role(uint32_t tribe_id, uint32_t user_id, int32_t role) {
    return change_member(tribe_id, user_id,
                         [role](itribe_member_info* member) { member->member_identity = role; });
}

bool tribe_mgr_impl::set_member_alias(uint32_t tribe_id, uint32_t user_id, const wchar_t* alias) {
    if (!alias || !*alias) {
        log_interface::instance()->write(
            QEL_BUG | QEL_LM_INFO, kSource, kAliasLine,
            L"tribe_mgr_impl::set_member_alias(LPCTSTR groupId, LPCTSTR userId, LPCTSTR alias) alias is null or "
            L"empty!");
        return false;
    }
    return change_member(tribe_id, user_id,
                         [alias](itribe_member_info* member) { member->member_alias->assign(alias); });
}

bool tribe_mgr_impl::set_member_nickname(uint32_t tribe_id, uint32_t user_id, const wchar_t* nick_name) {
    if (!nick_name || !*nick_name) return false;
    return change_member(tribe_id, user_id,
                         [nick_name](itribe_member_info* member) { member->nick_name->assign(nick_name); });
}

void tribe_mgr_impl::inc_tribe_counter(uint32_t tribe_id) {
    TRIBE_LOCK();
    if (itribe_info* record = find_tribe(tribe_id)) ++record->update_count;
}

bool tribe_mgr_impl::get_tribe_member_ids(uint32_t tribe_id, qel::kx::ivec_uint32** out) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    if (!record) return false;
    if (!out) return true;
    auto* ids = new qel::kx::ivec_uint32_impl;
    qel::glb::itribe_member_info_list* members = record->members;
    for (members->move_first(); !members->is_end(); members->move_next()) ids->push_back(members->key());
    *out = ids;
    return true;
}

void tribe_mgr_impl::set_state(int32_t value) {
    TRIBE_LOCK();
    state_ = value;
}

int32_t tribe_mgr_impl::get_state() {
    TRIBE_LOCK();
    return state_;
}

void tribe_mgr_impl::set_list_state(int32_t value) {
    TRIBE_LOCK();
    owner_value_ = value;
}

int32_t tribe_mgr_impl::get_list_state() {
    TRIBE_LOCK();
    return owner_value_;
}

void tribe_mgr_impl::clear_all_members() {
    TRIBE_LOCK();
    for (itribe_info* record : cached_where([](itribe_info*) { return true; }))
        clear_tribe_members(record->tribe_id);
}

bool tribe_mgr_impl::find_tribe_id_of_kind2(uint32_t ent_id, uint32_t* out) {
    TRIBE_LOCK();
    const auto found = cached_where(
        [ent_id](itribe_info* record) { return record->tribe_type == 2 && record->enter_id == ent_id; });
    if (found.empty()) return false;
    if (out) *out = found.front()->tribe_id;
    return true;
}

bool tribe_mgr_impl::find_tribe_id_of_kind3_by_dept(uint32_t ent_id, const wchar_t* dept_id, uint32_t* out) {
    TRIBE_LOCK();
    const auto found = cached_where([&](itribe_info* record) {
        return record->tribe_type == 3 && record->enter_id == ent_id &&
               text_of(record->dept_id) == (dept_id ? dept_id : L"");
    });
    if (found.empty()) return false;
    if (out) *out = found.front()->tribe_id;
    return true;
}

int32_t tribe_mgr_impl::get_tribe_type(uint32_t tribe_id) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    return record ? record->tribe_type : -1;
}

std::wstring tribe_mgr_impl::get_member_display_name(uint32_t tribe_id, uint32_t user_id, bool fetch) {
    TRIBE_LOCK();
    if (itribe_info* record = find_tribe(tribe_id)) return record->GetTribeMemberName(user_id, fetch);
    std::wstring name;
    qel::glb::iuser_info* user = nullptr;
    auto* users = module_manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr");
    if (users && users->get_user_copy(user_id, &user, fetch) && user) {
        name = text_of(user->nickname);
        user->release();
    }
    return name.empty() ? std::to_wstring(static_cast<int32_t>(user_id)) : name;
}

bool tribe_mgr_impl::get_member_name(uint32_t tribe_id, uint32_t user_id, qel::kx::istr** out) {
    TRIBE_LOCK();
    if (!out) return false;
    *out = new qel::kx::str_impl(L"");
    itribe_info* record = find_tribe(tribe_id);
    if (!record) return false;
    (*out)->assign(record->GetTribeMemberName(user_id, false).c_str());
    return true;
}

template <class Test>
bool tribe_mgr_impl::sorted_copies(qel::kx::ivec_dll** out, Test test) {
    TRIBE_LOCK();
    std::vector<itribe_info*> copies;
    for (itribe_info* record : cached_where(test)) {
        itribe_info* copy = nullptr;
        if (record->clone(&copy)) copies.push_back(copy);
    }
    std::sort(copies.begin(), copies.end(), tribe_name_less);
    auto* list = new qel::kx::ivec_dll_impl;
    for (itribe_info* copy : copies) list->push_back(copy);
    if (out)
        *out = list;
    else
        list->release();
    return true;
}

bool tribe_mgr_impl::get_org_tribes(qel::kx::ivec_dll** out) {
    return sorted_copies(
        out, [](itribe_info* record) { return record->tribe_type == 2 || record->tribe_type == 3; });
}

bool tribe_mgr_impl::get_created_tribes(qel::kx::ivec_dll** out) {
    return sorted_copies(out, [](itribe_info* record) {
        return (record->tribe_type == 0 || record->tribe_type == 1) &&
               record->owner_id == signed_in_user_id();
    });
}

bool tribe_mgr_impl::get_joined_tribes(qel::kx::ivec_dll** out) {
    return sorted_copies(out, [](itribe_info* record) {
        return (record->tribe_type == 0 || record->tribe_type == 1) &&
               record->owner_id != signed_in_user_id();
    });
}

bool tribe_mgr_impl::remove_tribe_member(uint32_t tribe_id, uint32_t user_id) {
    TRIBE_LOCK();
    if (itribe_info* record = find_tribe(tribe_id)) record->remove_member(user_id);
    return true;
}

bool tribe_mgr_impl::is_in_tribe_list_a(uint32_t tribe_id, uint32_t value) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    return !record || record->is_in_list_a(value);
}

bool tribe_mgr_impl::is_in_tribe_list_b(uint32_t tribe_id, uint32_t value) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    return !record || record->is_in_list_b(value);
}

int32_t tribe_mgr_impl::get_tribe_list_a_size(uint32_t tribe_id) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    return record ? static_cast<int32_t>(record->black_list.size()) : 0;
}

int32_t tribe_mgr_impl::get_tribe_list_b_size(uint32_t tribe_id) {
    TRIBE_LOCK();
    itribe_info* record = find_tribe(tribe_id);
    return record ? static_cast<int32_t>(record->white_list.size()) : 0;
}

bool tribe_mgr_impl::is_ordinary_tribe(uint32_t tribe_id) {
    TRIBE_LOCK();
    return find_tribe(tribe_id) && get_tribe_type(tribe_id) == 0;
}

}  // namespace statebank
