/*
 * Keeps groups and member names in two maps and serves them through the tribe manager's interface,
 * next to a user manager that holds one signed-in user. A test fills the maps with cache_group()
 * and cache_member(), then binds both managers into a table with bind_globals(). Groups are handed
 * out as pointers to the cached objects themselves, members and names as new objects made for each
 * call. The table is given plain pointers, so the managers have to outlive their use through it.
 */
#pragma once

// The global data as the group facade sees it: a tribe manager over a few cached groups and
// members, and a user manager with the signed-in user, bound into a manager table for the
// bridge.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "fake_group_managers.h"
#include "interface/ipemo_op.h"
#include "interface/statebank_wrapper.h"

namespace svcbridge_test {

class cached_member : public qel::glb::itribe_member_info {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"itribe_member_info"; }
    bool clone(qel::glb::itribe_member_info**) override { return false; }
    bool copy_from(qel::glb::itribe_member_info*) override { return false; }
};

using cached_group = fake_groups::cached_group;

// Cached groups and (group, user) -> member name; counts the lock it is asked to hold.
class cached_tribes : public fake_groups::tribes {
public:
    // Asking again for a number returns the same group with its other fields as they were. The
    // reference stays valid when more groups are added, since a std::map does not move its
    // elements.
    cached_group& cache_group(uint32_t group_number) {
        cached_group& group = groups_[group_number];
        group.tribe_id = group_number;
        return group;
    }
    // Also creates the group when it is not cached yet, so a member never stands without one. A
    // repeated pair replaces the name.
    void cache_member(uint32_t group_number, uint32_t user_number, std::wstring nick_name) {
        cache_group(group_number);
        members_[{group_number, user_number}] = std::move(nick_name);
    }

    qel::glb::itribe_info* find_tribe(uint32_t group_number) override {
        auto found = groups_.find(group_number);
        return found == groups_.end() ? nullptr : &found->second;
    }
    bool get_tribe_member_info(uint32_t group_number, uint32_t user_number,
                               qel::glb::itribe_member_info** out) override {
        // A member that is not cached leaves `out` untouched, unlike get_member_name() below.
        auto found = members_.find({group_number, user_number});
        if (found == members_.end()) return false;
        // Only the user number and the nickname are filled in; the other fields keep the values
        // they are constructed with.
        auto* copy = new cached_member;
        copy->user_id = user_number;
        copy->nick_name->assign(found->second.c_str());
        *out = copy;
        return true;
    }
    bool get_member_name(uint32_t group_number, uint32_t user_number, qel::kx::istr** out) override {
        // The string is handed out before anything is looked up, so the caller receives one,
        // empty, even when the group is unknown and the answer is false.
        auto* text = new qel::kx::str_impl;
        *out = text;
        if (!groups_.count(group_number)) return false;
        auto found = members_.find({group_number, user_number});
        // A known group with an unknown member still succeeds, with the number as the name: user 5
        // gives "5". The temporary from to_wstring lasts until assign() has returned.
        text->assign(found == members_.end() ? std::to_wstring(user_number).c_str() : found->second.c_str());
        return true;
    }
    void set_list_state(int32_t value) override { list_state = value; }
    int32_t get_list_state() override { return list_state; }

    // Stays at -1 until set_list_state() is called, so a test can tell whether the state was ever
    // set.
    int32_t list_state = -1;

private:
    std::map<uint32_t, cached_group> groups_;
    std::map<std::pair<uint32_t, uint32_t>, std::wstring> members_;
};

// Lives as a member of `account`, which is why release() leaves it alone.
class signed_in_user : public qel::glb::iuser_info {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"iuser_info"; }
    bool clone(iuser_info**) override { return false; }
    bool copy_from(iuser_info*) override { return false; }
    void reserved_a(intptr_t) override {}
    int32_t reserved_b() override { return 0; }
};

class account : public qel::glb::iuser_mgr {
public:
    explicit account(uint32_t user_number) {
        own_.user_id = user_number;
        // Points into this same object, so the account has to stay where it was built while `user`
        // is in use.
        user = &own_;
    }
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"iuser_mgr"; }
    bool reserved_a() override { return false; }
    bool reserved_b() override { return false; }

private:
    signed_in_user own_;
};

// A manager table holding `tribes` (may be null) and `users`.
inline void bind_globals(qel::kx::statebank_wrapper& table, qel::glb::itribe_mgr* tribes,
                         qel::glb::iuser_mgr* users) {
    *table.tribe_mgr.out() = tribes;
    *table.user_mgr.out() = users;
}

}  // namespace svcbridge_test
