#include "statebank/tribe_records.h"

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

#include "interface/log_interface.h"
#include "interface/map_walk.h"
#include "statebank/directory_requests.h"
#include "statebank/module_functions.h"

namespace statebank {
namespace {

using qel::glb::itribe_info;
using qel::glb::itribe_member_info;

// The group records log under the tribe manager's source, at the documented lines.
constexpr const wchar_t* kSource = L"src/component/statebank/tribe_mgr_impl";
constexpr int32_t kAddMemberLine = 190, kMemberNameLine = 295;

std::wstring text_of(qel::kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}


qel::glb::iuser_lst_mgr* user_list() {
    void* found = nullptr;
    return find_by_name(&found, L"iuser_lst_mgr") ? static_cast<qel::glb::iuser_lst_mgr*>(found) : nullptr;
}

// The fields a copy carries over and a comparison compares, one list for both.
constexpr qel::kx::istr* itribe_info::*kGroupTexts[] = {&itribe_info::tribe_name,     &itribe_info::tribe_avatar,
                                      &itribe_info::tribe_synopsis, &itribe_info::tribe_bulletin,
                                      &itribe_info::dept_id,        &itribe_info::extra_text};
// A group stored through the tribe manager is a copy: these carry the server's settings too.
constexpr int32_t itribe_info::*kGroupNumbers[] = {
    &itribe_info::extra_1,           &itribe_info::identity_verification, &itribe_info::open_invitation,
    &itribe_info::show_record,       &itribe_info::tribe_attribute,       &itribe_info::tribe_type,
    &itribe_info::tribe_size,        &itribe_info::tribe_state,           &itribe_info::member_invitation_flag,
    &itribe_info::all_forbid_talk,   &itribe_info::tribe_reminder,        &itribe_info::extra_2,
    &itribe_info::reminder_strategy, &itribe_info::join_notify_state,     &itribe_info::leave_notify_state,
    &itribe_info::member_count,      &itribe_info::update_count,          &itribe_info::extra_5,
    &itribe_info::extra_6,           &itribe_info::extra_7,               &itribe_info::extra_8,
    &itribe_info::extra_9,           &itribe_info::extra_10};
constexpr uint32_t itribe_info::*kGroupIds[] = {&itribe_info::tribe_id, &itribe_info::owner_id,
                                                &itribe_info::enter_id};
constexpr uint8_t itribe_info::*kGroupFlags[] = {&itribe_info::card_loaded, &itribe_info::members_complete};
constexpr qel::kx::istr* itribe_member_info::*kMemberTexts[] = {&itribe_member_info::nick_name, &itribe_member_info::member_alias};
constexpr int32_t itribe_member_info::*kMemberNumbers[] = {
    &itribe_member_info::member_identity, &itribe_member_info::forbid_talk, &itribe_member_info::forbid_type};

const wchar_t* chars_of(qel::kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}

void copy_text(qel::kx::istr* to, qel::kx::istr* from) {
    to->assign(chars_of(from));
}

template <class To, class From, class Texts, class Numbers>
void copy_fields(To& to, From& from, const Texts& texts, const Numbers& numbers) {
    for (auto field : texts) copy_text(to.*field, from.*field);
    for (auto field : numbers) to.*field = from.*field;
}

template <class Record, class Texts, class Numbers>
bool same_fields(Record& a, Record& b, const Texts& texts, const Numbers& numbers) {
    for (auto field : numbers)
        if (a.*field != b.*field) return false;
    for (auto field : texts)
        if (std::wcscmp(chars_of(a.*field), chars_of(b.*field)) != 0) return false;
    return true;
}

// Every (id, member) pair of a member map, in its order.
std::vector<std::pair<uint32_t, itribe_member_info*>> entries_of(qel::glb::itribe_member_info_list* map) {
    std::vector<std::pair<uint32_t, itribe_member_info*>> entries;
    for (map->move_first(); !map->is_end(); map->move_next()) entries.emplace_back(map->key(), map->value());
    return entries;
}

}  // namespace

bool tribe_member_info::clone(itribe_member_info** out) {
    if (!out) return false;
    auto* copy = new tribe_member_info;
    copy->copy_from(this);
    *out = copy;
    return true;
}

bool tribe_member_info::copy_from(itribe_member_info* other) {
    if (!other) return false;
    if (other == this) return true;
    copy_fields(*this, *other, kMemberTexts, kMemberNumbers);
    user_id = other->user_id;
    return true;
}

tribe_info::tribe_info() {
    members = &member_map_;
}

tribe_info::~tribe_info() {
    clear_members();
}

bool tribe_info::clone(qel::glb::itribe_info** out) {
    if (!out) return false;
    auto* copy = new tribe_info;
    const bool copied = copy->copy_from(this);
    *out = copy;
    return copied;
}

bool tribe_info::copy_from(qel::glb::itribe_info* other) {
    if (!other) return false;
    if (other == this) return true;
    // Under the record's lock, as every writer of the members: a cached record is copied into
    // while other threads read it.
    lock();
    qel::kx::interface_lock guard(this);
    clear_members();
    for (const auto& [id, member] : entries_of(other->members)) {
        itribe_member_info* copy = nullptr;
        if (member && member->clone(&copy)) member_map_.insert(id, copy, false);
    }
    copy_fields(*this, *other, kGroupTexts, kGroupNumbers);
    for (auto field : kGroupIds) this->*field = other->*field;
    for (auto field : kGroupFlags) this->*field = other->*field;
    black_list = other->black_list;
    white_list = other->white_list;
    return true;
}

bool same_group_values(qel::glb::itribe_info& a, qel::glb::itribe_info& b) {
    if (!same_fields(a, b, kGroupTexts, kGroupNumbers)) return false;
    for (auto field : kGroupIds)
        if (a.*field != b.*field) return false;
    for (auto field : kGroupFlags)
        if (a.*field != b.*field) return false;
    if (a.black_list != b.black_list || a.white_list != b.white_list) return false;
    qel::glb::itribe_member_info_list* mine = a.members;
    qel::glb::itribe_member_info_list* theirs = b.members;
    if (!mine || !theirs) return mine == theirs;
    // A copy leaves out empty member entries, so equal sizes and every member of `a` found alike
    // in `b` is the same list. Neither map's cursor moves: `b` may be iterated by its readers.
    if (mine->size() != theirs->size()) return false;
    bool same = true;
    qel::kx::for_each_entry(*mine, [&](uint32_t id, itribe_member_info* member) {
        if (!same) return;
        itribe_member_info* other = theirs->lookup(id, nullptr);
        same = member && other && member->user_id == other->user_id &&
               same_fields(*member, *other, kMemberTexts, kMemberNumbers);
    });
    return same;
}

bool tribe_info::get_member_info(uint32_t user_id, itribe_member_info** out) {
    lock();
    qel::kx::interface_lock guard(this);
    itribe_member_info* member = find_member(user_id);
    return member && member->clone(out);
}

bool tribe_info::has_member(uint32_t user_id) {
    lock();
    qel::kx::interface_lock guard(this);
    return member_map_.find(user_id, false);
}

bool tribe_info::add_member_info(uint32_t user_id, itribe_member_info* member, qel::glb::iuser_info* user,
                                 bool replace) {
    if (user)
        if (qel::glb::iuser_lst_mgr* users = user_list()) users->update_user(user, true);
    lock();
    qel::kx::interface_lock guard(this);
    itribe_member_info* stored = member ? find_member(user_id) : nullptr;
    bool done = member != nullptr;
    if (member && !stored) {
        itribe_member_info* copy = nullptr;
        done = member->clone(&copy) && member_map_.insert(user_id, copy, false);
    } else if (stored && replace) {
        done = stored->copy_from(member);
    }
    if (!done)
        log_interface::instance()->write(QEL_BUG | QEL_LM_INFO, kSource, kAddMemberLine,
                                         L"tribe_info::add_member_info() add_member_info_i failed! id=%d",
                                         user_id);
    return done;
}

bool tribe_info::set_member(uint32_t user_id, itribe_member_info* member) {
    lock();
    qel::kx::interface_lock guard(this);
    if (itribe_member_info* old = find_member(user_id)) {
        if (old == member) return true;
        old->release();
        member_map_.erase(user_id);
    }
    member_map_.insert(user_id, member, false);
    return true;
}

bool tribe_info::swap_members(qel::glb::itribe_member_info_list* other) {
    if (!other || other == members) return true;
    lock();
    qel::kx::interface_lock guard(this);
    const auto mine = entries_of(members);
    const auto theirs = entries_of(other);
    member_map_.clear();
    other->clear();
    for (const auto& [id, member] : theirs) member_map_.insert(id, member, false);
    for (const auto& [id, member] : mine) other->insert(id, member, false);
    return true;
}

bool tribe_info::remove_member(uint32_t user_id) {
    lock();
    qel::kx::interface_lock guard(this);
    itribe_member_info* member = find_member(user_id);
    if (!member_map_.find(user_id, false)) return false;
    if (member) member->release();
    member_map_.erase(user_id);
    return true;
}

bool tribe_info::clear_members() {
    lock();
    qel::kx::interface_lock guard(this);
    for (const auto& [_, member] : entries_of(members))
        if (member) member->release();
    member_map_.clear();
    return true;
}

int32_t tribe_info::get_member_count() {
    lock();
    qel::kx::interface_lock guard(this);
    return member_map_.size();
}

void tribe_info::set_full_flag(uint8_t flag) {
    lock();
    qel::kx::interface_lock guard(this);
    members_complete = flag;
}

uint8_t tribe_info::get_full_flag() {
    lock();
    qel::kx::interface_lock guard(this);
    return members_complete;
}

std::wstring tribe_info::GetTribeMemberName(uint32_t member_id, bool fetch) {
    // The member's texts are read under the lock: no copy of the member is made for them.
    bool found = false;
    std::wstring name;
    {
        lock();
        qel::kx::interface_lock guard(this);
        if (itribe_member_info* member = find_member(member_id)) {
            found = true;
            name = text_of(member->member_alias);
            if (name.empty()) name = text_of(member->nick_name);
        }
    }
    if (!found)
        log_interface::instance()->write(
            QEL_BUG | QEL_LM_INFO, kSource, kMemberNameLine,
            L"tribe_info::GetTribeMemberName(uint32_t nMemberId) find_member failed, memberId=%d!",
            member_id);
    // A nameless member of another kind of group is asked of the bridge; its answer updates the
    // member later, so the id stands in meanwhile.
    if (name.empty() && tribe_type != 0 && found && fetch) ask_group_member(tribe_id, member_id);
    if (name.empty() && (tribe_type == 0 || !found)) {
        qel::glb::iuser_info* user = nullptr;
        qel::glb::iuser_lst_mgr* users = user_list();
        if (users && users->get_user_copy(member_id, &user, fetch) && user) {
            name = text_of(user->nickname);
            user->release();
        }
    }
    return name.empty() ? std::to_wstring(member_id) : name;
}

bool tribe_info::is_in_list_a(uint32_t id) {
    lock();
    qel::kx::interface_lock guard(this);
    return std::find(black_list.begin(), black_list.end(), id) != black_list.end();
}

bool tribe_info::is_in_list_b(uint32_t id) {
    lock();
    qel::kx::interface_lock guard(this);
    return std::find(white_list.begin(), white_list.end(), id) != white_list.end();
}

bool tribe_info::get_member_role(uint32_t user_id, int32_t* out) {
    if (out) *out = 0;
    lock();
    qel::kx::interface_lock guard(this);
    itribe_member_info* member = find_member(user_id);
    if (!member || !out) return false;
    *out = member->member_identity;
    return true;
}

itribe_member_info* tribe_info::find_member(uint32_t user_id) {
    return member_map_.lookup(user_id, nullptr);
}

}  // namespace statebank
